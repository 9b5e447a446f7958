#include "render/Shader.h"

#include "base/Fatal.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

// Fetches an info log of `length` characters with `getLog` and ends the process with it.
template <typename GetLog>
[[noreturn]] void failWithLog(const char* message, GLuint object, GLint length, GetLog getLog)
{
    std::vector<GLchar> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getLog(object, length, nullptr, log.data());
    fatalError(std::string(message) + "\n" + log.data() + "\n");
}

}

Shader::Shader(const std::string& vertexPath, const std::string& fragmentPath, Light* sceneLight)
    : light(sceneLight)
{
    program = glCreateProgram();
    if (program == 0)
        fatalError("Failed to create shader program\n");
    // The vertex stage is read and compiled before the fragment file is even opened.
    compileStage(vertexPath, GL_VERTEX_SHADER, &vertexShader);
    compileStage(fragmentPath, GL_FRAGMENT_SHADER, &fragmentShader);
    link();
    modelLocation = -1;
}

Shader::~Shader()
{
    // The stages stay attached: deleting the program first lets the driver free them together.
    glDeleteProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
}

void Shader::compileStage(const std::string& path, GLenum stageType, GLuint* outName)
{
    std::ifstream file(path);
    if (!file.is_open())
        fatalError("Failed to open shader file: " + std::to_string(stageType) + "\n");
    const std::string source{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    file.close();

    *outName = glCreateShader(stageType);
    if (*outName == 0)
        fatalError("Failed to create shader\n");

    const GLchar* text = source.c_str();
    glShaderSource(*outName, 1, &text, nullptr);
    glCompileShader(*outName);

    GLint status = GL_FALSE;
    glGetShaderiv(*outName, GL_COMPILE_STATUS, &status);
    if (status != GL_FALSE && glIsShader(*outName))
        return;
    GLint length = 0;
    glGetShaderiv(*outName, GL_INFO_LOG_LENGTH, &length);
    failWithLog("Failed to compile shader", *outName, length, glGetShaderInfoLog);
}

void Shader::link()
{
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // Only output 0 is bound by name; a program with a second output fixes it in its source.
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);

    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_FALSE)
        return;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    failWithLog("Failed to link shader program", program, length, glGetProgramInfoLog);
}
