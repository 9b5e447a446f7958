#pragma once

#include <GL/glew.h>

#include <array>
#include <string>

class Shader;

// The cube-mapped sky: a 2 x 2 x 2 cube around the eye, drawn first with depth writes off so
// everything else covers it. It turns with the camera but never moves. Owns its cube map,
// vertex array and buffer; the sky program belongs to the game state.
class Skybox {
public:
    // `folder` ends in "/"; the faces come in cube-map order +X, -X, +Y, -Y, +Z, -Z.
    Skybox(const std::string& folder, const std::array<std::string, 6>& faceFiles);
    ~Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    GLuint cubeMap = 0;
    GLint cameraLocation = -1;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    Shader* shader = nullptr;
    std::array<std::string, 6> facePaths;
};

// Draws the game state's sky with the matrix the previous call loaded, then loads the game
// camera's current sky matrix for the next call. A frame therefore draws the sky twice in a
// row to show it for the current camera.
void drawSkybox();
// Loads the game camera's current sky matrix ahead of the frame's first sky draw.
void loadSkyboxCamera();
