/*
 * Checks the GL objects that createShadowMap and createRenderTargets leave in gameState and the
 * fixture's shadowMap, by querying textures, framebuffers and buffers straight from the driver.
 * Each query helper binds the object it inspects and leaves it bound, so later calls such as
 * glCheckFramebufferStatus or the draw-buffer queries apply to whatever the last helper bound.
 * SetUp points gameState.shadowMap at the fixture's own member before any creation runs. Looping
 * cases call TearDown between rounds so each round builds fresh objects.
 */
#include "app/GameState.h"
#include "pipeline/RenderTargets.h"
#include "pipeline/ShadowMap.h"

#include "support/GlContext.h"

#include <gmock/gmock.h>

#include <GL/glew.h>

#include <string>
#include <vector>

namespace {

struct TextureLevel {
    GLint width;
    GLint height;
    GLint internalFormat;
};

TextureLevel levelZero(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    TextureLevel level{};
    // All three values come from mip level 0 of the texture bound by the line above.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &level.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &level.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &level.internalFormat);
    return level;
}

GLint textureParameter(GLuint texture, GLenum name)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint boundFramebuffer()
{
    // Starts at -1, so a query that writes nothing cannot be mistaken for the default framebuffer
    // 0.
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer;
}

GLint attachedTexture(GLuint framebuffer, GLenum attachment)
{
    // Leaves this framebuffer bound on purpose: the tests then run status and draw-buffer queries
    // against it.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return name;
}

std::vector<GLfloat> bufferFloats(GLuint buffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // Size is in bytes, so for example 48 bytes give 12 floats.
    std::vector<GLfloat> data(static_cast<size_t>(size) / sizeof(GLfloat));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, data.data());
    return data;
}

class RenderTargetsTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        gameState.shadowMap = &shadowMap;
    }
    void TearDown() override
    {
        // Unbinds first so the context is back on the default framebuffer before its objects go
        // away.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const GLuint framebuffers[] = {shadowMap.framebuffer, gameState.sceneFramebuffer, gameState.glowFramebuffer};
        // GL ignores zero names in deletes, so this also works for objects that were never
        // created.
        glDeleteFramebuffers(3, framebuffers);
        const GLuint textures[] = {shadowMap.depthTexture, gameState.sceneColorTexture,
                                   gameState.sceneLightsaberTexture, gameState.sceneDepthTexture,
                                   gameState.glowTexture};
        glDeleteTextures(5, textures);
        const GLuint buffers[] = {gameState.quadVertexBuffer, gameState.quadTexCoordBuffer};
        glDeleteBuffers(2, buffers);
    }
    ShadowMap shadowMap;
};

TEST_F(RenderTargetsTest, ShadowMapIsACompleteComparingDepthTargetOfFixedSize)
{
    // Stdout is captured so the case can require silence, because the shadow map only prints when
    // it is limited or incomplete.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(createShadowMap());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(boundFramebuffer(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const TextureLevel level = levelZero(shadowMap.depthTexture);
    EXPECT_EQ(level.width, 6000);
    EXPECT_EQ(level.height, 6000);
    // The recorded side has to match the real texture size, presumably because later passes depend
    // on it.
    EXPECT_EQ(shadowMap.side, 6000);
    EXPECT_EQ(level.internalFormat, GL_DEPTH_COMPONENT);

    const struct {
        GLenum name;
        GLint value;
    } parameters[] = {
        {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
        {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE},
        {GL_TEXTURE_COMPARE_FUNC, GL_LESS},
    };
    for (const auto& parameter : parameters) {
        EXPECT_EQ(textureParameter(shadowMap.depthTexture, parameter.name), parameter.value)
            << "parameter 0x" << std::hex << parameter.name;
    }

    // Binds the shadow framebuffer, so the status and draw/read-buffer queries below refer to it
    // and not to the default framebuffer.
    EXPECT_EQ(attachedTexture(shadowMap.framebuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(shadowMap.depthTexture));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint drawBuffer = -1;
    GLint readBuffer = -1;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(drawBuffer, GL_NONE);
    EXPECT_EQ(readBuffer, GL_NONE);
}

TEST_F(RenderTargetsTest, ADriverWithSmallerTexturesGetsTheLargestShadowMapItAllows)
{
    const struct {
        int largestTextureSide;
        int side;
        const char* line;
    } drivers[] = {
        {2048, 2048, "shadow map limited to 2048 x 2048, the largest texture this driver allows\n"},
        {5999, 5999, "shadow map limited to 5999 x 5999, the largest texture this driver allows\n"},
        {6000, 6000, ""},
        {16384, 6000, ""},
    };
    for (const auto& driver : drivers) {
        SCOPED_TRACE(driver.largestTextureSide);
        // Deletes the previous round's objects so each round builds its shadow map from scratch.
        TearDown();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(createShadowMap(driver.largestTextureSide));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), driver.line);
        EXPECT_EQ(shadowMap.side, driver.side);
        const TextureLevel level = levelZero(shadowMap.depthTexture);
        EXPECT_EQ(level.width, driver.side);
        EXPECT_EQ(level.height, driver.side);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(RenderTargetsTest, SceneAndGlowTargetsMatchTheFramebufferSize)
{
    const struct {
        int width;
        int height;
    } windows[] = {{1024, 768}, {333, 201}};
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        TearDown();
        gameState.framebufferWidth = window.width;
        gameState.framebufferHeight = window.height;
        testing::internal::CaptureStdout();
        createRenderTargets();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(boundFramebuffer(), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        const struct {
            const char* name;
            GLuint texture;
            GLint internalFormat;
        } textures[] = {
            {"scene colour", gameState.sceneColorTexture, GL_RGBA},
            {"scene lightsaber", gameState.sceneLightsaberTexture, GL_RGBA},
            {"glow", gameState.glowTexture, GL_RGBA},
            {"scene depth", gameState.sceneDepthTexture, GL_DEPTH_COMPONENT},
        };
        for (const auto& texture : textures) {
            SCOPED_TRACE(texture.name);
            const TextureLevel level = levelZero(texture.texture);
            EXPECT_EQ(level.width, window.width);
            EXPECT_EQ(level.height, window.height);
            EXPECT_EQ(level.internalFormat, texture.internalFormat);
        }
    }
}

TEST_F(RenderTargetsTest, ColourTexturesRepeatAndSampleNearestWhileSceneDepthKeepsDefaults)
{
    createRenderTargets();
    for (GLuint texture : {gameState.sceneColorTexture, gameState.sceneLightsaberTexture, gameState.glowTexture}) {
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    }
    // Both values are GL's defaults, so the scene depth texture is expected to have no filter or
    // compare mode set.
    EXPECT_EQ(textureParameter(gameState.sceneDepthTexture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(gameState.sceneDepthTexture, GL_TEXTURE_COMPARE_MODE), GL_NONE);
}

TEST_F(RenderTargetsTest, FramebuffersAreCompleteWithTheirAttachmentsAndDrawBuffers)
{
    createRenderTargets();

    EXPECT_EQ(attachedTexture(gameState.sceneFramebuffer, GL_COLOR_ATTACHMENT0),
              static_cast<GLint>(gameState.sceneColorTexture));
    EXPECT_EQ(attachedTexture(gameState.sceneFramebuffer, GL_COLOR_ATTACHMENT1),
              static_cast<GLint>(gameState.sceneLightsaberTexture));
    EXPECT_EQ(attachedTexture(gameState.sceneFramebuffer, GL_DEPTH_ATTACHMENT),
              static_cast<GLint>(gameState.sceneDepthTexture));
    // Runs against the scene framebuffer, which attachedTexture left bound.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint drawBuffers[3] = {-1, -1, -1};
    glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffers[0]);
    glGetIntegerv(GL_DRAW_BUFFER1, &drawBuffers[1]);
    EXPECT_EQ(drawBuffers[0], GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(drawBuffers[1], GL_COLOR_ATTACHMENT1);

    EXPECT_EQ(attachedTexture(gameState.glowFramebuffer, GL_COLOR_ATTACHMENT0),
              static_cast<GLint>(gameState.glowTexture));
    // Now the glow framebuffer is bound, so its single draw buffer is checked with the second one
    // at GL_NONE.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffers[0]);
    glGetIntegerv(GL_DRAW_BUFFER1, &drawBuffers[1]);
    EXPECT_EQ(drawBuffers[0], GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(drawBuffers[1], GL_NONE);

    // Both colour outputs of the scene target really receive what a clear writes.
    glBindFramebuffer(GL_FRAMEBUFFER, gameState.sceneFramebuffer);
    glViewport(0, 0, gameState.framebufferWidth, gameState.framebufferHeight);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    // A clear writes to every active draw buffer, so reading both attachments back shows that both
    // are wired as outputs.
    glClear(GL_COLOR_BUFFER_BIT);
    for (GLenum attachment : {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}) {
        glReadBuffer(attachment);
        GLubyte pixel[4] = {};
        glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_THAT(pixel, testing::ElementsAre(0, 255, 0, 255));
    }
}

TEST_F(RenderTargetsTest, QuadBuffersHoldTwoCounterClockwiseTrianglesOverTheScreen)
{
    createRenderTargets();
    // Two triangles, (-1,-1)(1,-1)(1,1) and (1,1)(-1,1)(-1,-1), cover clip space; the texture
    // coordinates run over 0..1 at the same corners.
    EXPECT_THAT(bufferFloats(gameState.quadVertexBuffer),
                testing::ElementsAre(-1, -1, 1, -1, 1, 1, 1, 1, -1, 1, -1, -1));
    EXPECT_THAT(bufferFloats(gameState.quadTexCoordBuffer), testing::ElementsAre(0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0));
    for (GLuint buffer : {gameState.quadVertexBuffer, gameState.quadTexCoordBuffer}) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        GLint usage = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
        EXPECT_EQ(usage, GL_STATIC_DRAW);
    }
    // Expects no vertex array object to be made; the quad is drawn from the buffers alone.
    EXPECT_EQ(gameState.quadVertexArray, 0u);
}

TEST_F(RenderTargetsTest, AnIncompleteShadowFramebufferIsReportedAndLeftBoundAndTheRenderTargetsUnbindIt)
{
    // A driver that allows no texture side at all: the depth attachment has no storage, which
    // the driver itself finds incomplete.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(createShadowMap(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "shadow map limited to 0 x 0, the largest texture this driver allows\nfbo doesnt work\n");
    // On failure the shadow framebuffer stays bound, which is why the next step has to unbind it.
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(shadowMap.framebuffer));
    EXPECT_NE(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(attachedTexture(shadowMap.framebuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(shadowMap.depthTexture));

    // Start-up goes on, and the next step must not leave the shadow framebuffer bound.
    createRenderTargets();
    EXPECT_EQ(boundFramebuffer(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargetsTest, AnIncompleteSceneTargetIsReportedAndStartUpGoesOn)
{
    // A zero-sized framebuffer leaves attachments without storage.
    gameState.framebufferWidth = 0;
    gameState.framebufferHeight = 0;
    testing::internal::CaptureStdout();
    createRenderTargets();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: incomplete framebuffer\nERROR: incomplete glowFramebuffer\n");
    EXPECT_EQ(boundFramebuffer(), 0);
    // Although the framebuffers are incomplete, the quad buffers are still created.
    EXPECT_NE(gameState.quadVertexBuffer, 0u);
    EXPECT_NE(gameState.quadTexCoordBuffer, 0u);
    // Clears the errors the zero-sized storage leaves behind instead of checking them.
    drainGlErrors();
}

} // namespace
