/*
 * Builds and resizes the off-screen targets of the scene and glow passes, plus the full-screen
 * quad's buffers, all kept in gameState. Every window-sized texture takes its size from
 * framebufferWidth and framebufferHeight, and targetWidth and targetHeight record the size its
 * storage actually has. fitRenderTargets compares the two pairs each frame and reallocates under
 * the same texture names, so createRenderTargets must have run first. The quad's vertex array is
 * made lazily by bindQuadVertexArray rather than here.
 */
#include "pipeline/RenderTargets.h"

#include "app/GameState.h"

#include <GL/glew.h>

#include <iostream>

namespace {

// Level 0 of the bound texture at the framebuffer's size, no data.
void allocateColour()
{
    // Eight-bit RGBA with no data: contents are undefined until the pass that owns the texture
    // clears it. Resizing reuses this call, so the format never changes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, gameState.framebufferWidth, gameState.framebufferHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
}

void allocateDepth()
{
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, gameState.framebufferWidth, gameState.framebufferHeight, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
}

// Leaves the new texture bound on the active unit; each caller attaches it by name, so that
// binding is not relied on.
GLuint createWindowSizedColorTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    allocateColour();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// Reports an incomplete bound framebuffer and goes back to the window's.
void checkAndUnbind(const char* message)
{
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::cout << message << std::endl;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// sizeof(data) is 48 bytes here: 12 floats, which is six vertices of two floats each. The buffer
// is left bound to GL_ARRAY_BUFFER.
GLuint createStaticBuffer(const GLfloat (&data)[12])
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_STATIC_DRAW);
    return buffer;
}

void createSceneTargets()
{
    // The colour texture is created before the framebuffer is bound; the attach call only needs
    // the framebuffer bound and the texture name.
    glGenFramebuffers(1, &gameState.sceneFramebuffer);

    gameState.sceneColorTexture = createWindowSizedColorTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, gameState.sceneFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gameState.sceneColorTexture, 0);

    gameState.sceneLightsaberTexture = createWindowSizedColorTexture();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, gameState.sceneLightsaberTexture, 0);

    // No sampling parameters: the composite pass reads it as it is.
    glGenTextures(1, &gameState.sceneDepthTexture);
    glBindTexture(GL_TEXTURE_2D, gameState.sceneDepthTexture);
    allocateDepth();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gameState.sceneDepthTexture, 0);

    // The scene programs write the lit colour to output 0 and what should glow to output 1.
    const GLenum drawBuffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // The draw-buffer list is framebuffer state, so it is kept with this framebuffer; scenePass
    // still sets it again each frame.
    glDrawBuffers(2, drawBuffers);
    checkAndUnbind("ERROR: incomplete framebuffer");
}

void createGlowTargets()
{
    glGenFramebuffers(1, &gameState.glowFramebuffer);
    gameState.glowTexture = createWindowSizedColorTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, gameState.glowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gameState.glowTexture, 0);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);
    checkAndUnbind("ERROR: incomplete glowFramebuffer");
}

} // namespace

void createRenderTargets()
{
    createSceneTargets();
    createGlowTargets();
    gameState.quadVertexBuffer = createStaticBuffer(quadPositions);
    gameState.quadTexCoordBuffer = createStaticBuffer(quadTexCoords);
    // Records the storage size, so the first fitRenderTargets at an unchanged size allocates
    // nothing. At 1280x720, both pairs are 1280x720.
    gameState.targetWidth = gameState.framebufferWidth;
    gameState.targetHeight = gameState.framebufferHeight;
}

void bindQuadVertexArray()
{
    // 0 means not made yet, since glGenVertexArrays never returns 0. releaseRenderTargets resets
    // it to 0, so a later call would generate a fresh one.
    if (gameState.quadVertexArray == 0)
        glGenVertexArrays(1, &gameState.quadVertexArray);
    glBindVertexArray(gameState.quadVertexArray);
}

void releaseRenderTargets()
{
    GameState& g = gameState;
    glDeleteBuffers(1, &g.quadTexCoordBuffer);
    glDeleteBuffers(1, &g.quadVertexBuffer);
    glDeleteTextures(1, &g.sceneLightsaberTexture);
    glDeleteTextures(1, &g.sceneColorTexture);
    glDeleteVertexArrays(1, &g.quadVertexArray);
    g.quadTexCoordBuffer = g.quadVertexBuffer = 0;
    g.sceneLightsaberTexture = g.sceneColorTexture = 0;
    g.quadVertexArray = 0;
}

bool fitRenderTargets()
{
    GameState& g = gameState;
    // A minimised window reports a size of 0. Returning here touches neither the storage nor the
    // recorded size, so restoring the window at its old size reallocates nothing.
    if (g.framebufferWidth <= 0 || g.framebufferHeight <= 0)
        return false;
    if (g.framebufferWidth == g.targetWidth && g.framebufferHeight == g.targetHeight)
        return true;
    // New storage under the same names: the framebuffers keep their attachments.
    for (const GLuint texture : {g.sceneColorTexture, g.sceneLightsaberTexture, g.glowTexture}) {
        // For example, a resize from 1280x720 to 1920x1080 gives all three colour textures and the
        // depth texture 1920x1080 storage. The next frame at 1920x1080 then returns at the
        // equality test above.
        glBindTexture(GL_TEXTURE_2D, texture);
        allocateColour();
    }
    glBindTexture(GL_TEXTURE_2D, g.sceneDepthTexture);
    allocateDepth();
    glBindTexture(GL_TEXTURE_2D, 0);
    g.targetWidth = g.framebufferWidth;
    g.targetHeight = g.framebufferHeight;
    // The wireframe view sets no viewport of its own: it draws with the one it finds.
    glViewport(0, 0, g.framebufferWidth, g.framebufferHeight);
    return true;
}
