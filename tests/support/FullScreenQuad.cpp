#include "support/FullScreenQuad.h"

namespace {

// A copy of the game's own quad: the render targets keep theirs private. Once they share it,
// this should draw from it instead.
constexpr GLfloat corners[12] = {-1, -1, 1, -1, 1, 1, 1, 1, -1, 1, -1, -1};
constexpr GLfloat coordinates[12] = {0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0};

GLuint attributeBuffer(GLuint location, const GLfloat (&values)[12])
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(values), values, GL_STATIC_DRAW);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_TRUE, 0, nullptr);
    return buffer;
}

}

FullScreenQuad::FullScreenQuad()
{
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    positions = attributeBuffer(0, corners);
    texCoords = attributeBuffer(1, coordinates);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

FullScreenQuad::~FullScreenQuad()
{
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &positions);
    glDeleteBuffers(1, &texCoords);
}

void FullScreenQuad::draw() const
{
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}
