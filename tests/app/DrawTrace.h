#pragma once

#include <GL/glew.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What a draw reads its inputs from: the viewport it fills, the textures on units 0 to 3 and the
// unit each sampler of the current program names.
struct DrawWiring {
    std::array<GLint, 4> viewport{};
    std::array<GLint, 4> textures2D{};
    std::array<GLint, 4> cubeMaps{};
    // Sampler uniforms of the current program by name, each with its unit.
    std::map<std::string, GLint> samplers;
    // The current program's "imageSize", when it has one.
    std::optional<std::array<GLfloat, 2>> imageSize;
};

// The GL state in force at one draw call, as the driver saw it.
struct DrawRecord {
    bool indexed = false;
    GLsizei count = 0;
    GLint program = 0;
    GLint framebuffer = 0;
    GLint vertexArray = 0;
    bool blend = false;
    GLint blendSource = 0;
    GLint blendDestination = 0;
    GLint polygonMode = 0;
    DrawWiring wiring;
};

// Storage given to a texture level with glTexImage2D.
struct TextureAllocation {
    GLint texture = 0;
    GLsizei width = 0;
    GLsizei height = 0;
};

// Records every glDrawElements and glDrawArrays of this process while it lives, and every
// glTexImage2D. The calls still
// go to the real driver: the trace only asks the driver for its state before each one, the way a
// GL tracer would, so a test can see what a draw in the middle of a frame was drawn with.
class DrawTrace {
public:
    DrawTrace();
    ~DrawTrace();
    DrawTrace(const DrawTrace&) = delete;
    DrawTrace& operator=(const DrawTrace&) = delete;

    const std::vector<DrawRecord>& draws() const;
    const std::vector<TextureAllocation>& textureAllocations() const;
};
