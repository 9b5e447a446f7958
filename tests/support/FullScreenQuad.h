#pragma once

#include <GL/glew.h>

// The game's full-screen quad: two counter-clockwise triangles, positions on attribute 0 and
// texture coordinates on attribute 1, for running the post-processing programs on their own.
class FullScreenQuad {
public:
    FullScreenQuad();
    ~FullScreenQuad();
    FullScreenQuad(const FullScreenQuad&) = delete;
    FullScreenQuad& operator=(const FullScreenQuad&) = delete;

    void draw() const;

private:
    GLuint vertexArray = 0;
    GLuint positions = 0;
    GLuint texCoords = 0;
};
