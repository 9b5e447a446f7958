/*
 * Builds one vertex array with two buffers feeding six two-float vertices to attributes 0 and 1,
 * draws them as two triangles, and deletes all three objects on destruction.
 */
#include "support/FullScreenQuad.h"

#include "pipeline/RenderTargets.h"

namespace {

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
    // Each attribute pointer is recorded in the vertex array bound just above, which is why it is
    // bound first.
    positions = attributeBuffer(0, quadPositions);
    texCoords = attributeBuffer(1, quadTexCoords);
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
