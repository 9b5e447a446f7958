#pragma once

#include <GL/glew.h>

#include <string>

struct Light;

// One linked GLSL program from a vertex file and a fragment file. Construction either
// returns a usable program or ends the process: a half-built Shader never exists.
// Owns its program and its two stages; whoever created it deletes it.
class Shader {
public:
    Shader(const std::string& vertexPath, const std::string& fragmentPath, Light* light);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    GLuint program = 0;
    Light* light = nullptr;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    // "model" is looked up by the first mesh drawn with this program and shared by all.
    GLint modelLocation = -1;

private:
    void compileStage(const std::string& path, GLenum stageType, GLuint* outName);
    void link();
};
