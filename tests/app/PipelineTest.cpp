// The frame's passes on the real driver, observed through the state each draw call was made with
// and the state a frame leaves behind.
#include "DrawTrace.h"
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "app/Window.h"
#include "pipeline/FrameRenderer.h"
#include "pipeline/ShadowMap.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "text/Hud.h"
#include "text/Text.h"
#include "world/Camera.h"
#include "world/SceneObject.h"
#include "world/ViewFrustum.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// 36 vertices is a cube drawn as 6 faces of 2 triangles, and 6 is a quad of 2 triangles. Draws are
// told apart by these counts.
constexpr GLsizei skyboxVertices = 36;
constexpr GLsizei quadVertices = 6;

// Four slots, because some queries such as GL_VIEWPORT write more than one value. Only the first
// value is returned.
GLint integer(GLenum name)
{
    GLint values[4] = {0, 0, 0, 0};
    glGetIntegerv(name, values);
    return values[0];
}

// The name is cast to GLint so it can be compared with the program recorded for each draw.
GLint program(Shader* shader)
{
    return static_cast<GLint>(shader->program);
}

// A draw counts only if its target framebuffer, program and vertex count all match.
long countDraws(const DrawTrace& trace, GLint framebuffer, GLint drawProgram, GLsizei count)
{
    return std::count_if(trace.draws().begin(), trace.draws().end(), [&](const DrawRecord& draw) {
        return draw.framebuffer == framebuffer && draw.program == drawProgram && draw.count == count;
    });
}

// The model's vertex arrays, for the shadow pass or for the scene, let a recorded draw be traced
// to this model. The set drops names that several meshes share.
std::set<GLint> vertexArraysOf(const Model& model, bool shadow)
{
    std::set<GLint> names;
    for (const types::MeshRenderer* mesh : model.meshes)
        names.insert(static_cast<GLint>(shadow ? mesh->shadowVertexArray : mesh->vertexArray));
    return names;
}

class Pipeline : public GameTest {
protected:
    // The ice block lies behind the camera at the start: culling off, every object draws.
    void drawEverything()
    {
        // Both switches are turned off, the game's flag and the frustum's own, so that no object
        // is culled.
        gameState.frustumCulling = false;
        gameState.viewFrustum->enabled = false;
        runFrame();
    }
};

TEST_F(Pipeline, NormalFrameRunsFourPassesAndLeavesTheCompositeBehind)
{
    // The composite quad's vertex array is still 0 after assembly.
    EXPECT_EQ(gameState.quadVertexArray, 0u) << "made by the first normal frame, not by assembly";
    runFrame();
    const GLuint quadArray = gameState.quadVertexArray;
    ASSERT_NE(quadArray, 0u);

    DrawTrace trace;
    // Only the passes are rendered, with no HUD, so the composite should be the last draw in the
    // trace.
    renderFrame();
    const GameState& g = gameState;
    const auto shadowFramebuffer = static_cast<GLint>(g.shadowMap->framebuffer);
    const auto sceneFramebuffer = static_cast<GLint>(g.sceneFramebuffer);
    EXPECT_GT(std::count_if(trace.draws().begin(), trace.draws().end(),
                            [&](const DrawRecord& draw) { return draw.framebuffer == shadowFramebuffer; }),
              0)
        << "the player at least casts a shadow";
    EXPECT_EQ(countDraws(trace, sceneFramebuffer, program(g.skyboxShader), skyboxVertices), 2);
    // The glow is blurred by exactly one quad draw into the glow target.
    EXPECT_EQ(countDraws(trace, static_cast<GLint>(g.glowFramebuffer), program(g.blurShader), quadVertices), 1);
    ASSERT_FALSE(trace.draws().empty());
    const DrawRecord& last = trace.draws().back();
    EXPECT_EQ(last.program, program(g.postProcessingShader));
    EXPECT_EQ(last.framebuffer, 0);
    EXPECT_EQ(last.count, quadVertices);
    for (const DrawRecord& draw : trace.draws())
        EXPECT_EQ(draw.polygonMode, GL_FILL);

    // After the frame, the bindings are those of the composite: the window's framebuffer, the
    // quad, the post-processing program, fill mode, no blending, and the full-size viewport.
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(quadArray));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), program(g.postProcessingShader));
    EXPECT_EQ(integer(GL_POLYGON_MODE), GL_FILL);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], g.framebufferWidth);
    EXPECT_EQ(viewport[3], g.framebufferHeight);

    runFrames(2);
    EXPECT_EQ(gameState.quadVertexArray, quadArray) << "made once, reused by every later frame";
    EXPECT_TRUE(glIsVertexArray(quadArray));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Pipeline, WireframeFrameDrawsTheSceneAsLinesStraightIntoTheWindowAndTheHudFilled)
{
    runFrame();
    gameState.wireframe = true;
    {
        DrawTrace trace;
        runFrame();
        const GameState& g = gameState;
        // In wireframe the sky is drawn once, straight into the window, and no offscreen target is
        // used.
        EXPECT_EQ(countDraws(trace, 0, program(g.skyboxShader), skyboxVertices), 1) << "the sky once";
        EXPECT_EQ(countDraws(trace, 0, program(g.blurShader), quadVertices), 0) << "no glow";
        EXPECT_EQ(countDraws(trace, 0, program(g.postProcessingShader), quadVertices), 0) << "no composite";
        long textDraws = 0;
        for (const DrawRecord& draw : trace.draws()) {
            EXPECT_EQ(draw.framebuffer, 0) << "no shadow, scene or glow target";
            const bool text = draw.program == program(g.textShader);
            textDraws += text ? 1 : 0;
            // Only text draws are filled. Every other draw must be in line mode.
            EXPECT_EQ(draw.polygonMode, text ? GL_FILL : GL_LINE) << (text ? "the HUD readable" : "the scene");
        }
        EXPECT_GT(textDraws, 20) << "the HUD's characters";
    }
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    // The frame ends in fill mode, so a wireframe frame does not leave line mode on for later
    // draws.
    EXPECT_EQ(integer(GL_POLYGON_MODE), GL_FILL) << "filled again for the HUD";

    gameState.wireframe = false;
    DrawTrace trace;
    // The frame after wireframe is switched off must have the glow pass back.
    renderFrame();
    EXPECT_EQ(countDraws(trace, static_cast<GLint>(gameState.glowFramebuffer), program(gameState.blurShader),
                         quadVertices),
              1)
        << "every pass is back on the next frame";
    EXPECT_EQ(integer(GL_POLYGON_MODE), GL_FILL);
}

TEST_F(Pipeline, IceBlockBlendsOverTheSceneOnlyWithTransparencyAndThenCastsNoShadow)
{
    const GameState& g = gameState;
    const std::set<GLint> iceArrays = vertexArraysOf(*g.iceBlockModel, false);
    const std::set<GLint> iceShadowArrays = vertexArraysOf(*g.iceBlockModel, true);
    ASSERT_FALSE(iceArrays.empty());

    // Transparency is tried on and then off, so the second round also checks that switching it
    // back works.
    for (const bool transparency : {true, false}) {
        SCOPED_TRACE(transparency ? "transparency on" : "transparency off");
        gameState.transparency = transparency;
        drawEverything();
        DrawTrace trace;
        renderFrame();

        long iceDraws = 0;
        long iceShadowDraws = 0;
        for (const DrawRecord& draw : trace.draws()) {
            // Draws into the shadow map are counted for the ice block only by its shadow vertex
            // arrays.
            if (draw.framebuffer == static_cast<GLint>(g.shadowMap->framebuffer)) {
                iceShadowDraws += static_cast<long>(iceShadowArrays.count(draw.vertexArray));
                continue;
            }
            // Draws into any target other than the scene, such as the glow or the window, are left
            // out here.
            if (draw.framebuffer != static_cast<GLint>(g.sceneFramebuffer))
                continue;
            if (!iceArrays.count(draw.vertexArray)) {
                EXPECT_FALSE(draw.blend) << "only the ice block blends";
                continue;
            }
            ++iceDraws;
            EXPECT_EQ(draw.blend, transparency);
            // The blend function is checked on every ice draw, even when blending is off. It is
            // part of the state each draw was recorded with.
            EXPECT_EQ(draw.blendSource, GL_SRC_ALPHA);
            EXPECT_EQ(draw.blendDestination, GL_ONE_MINUS_DST_COLOR);
        }
        EXPECT_EQ(iceDraws, static_cast<long>(iceArrays.size()));
        // Translucent ice casts no shadow. Opaque ice draws each of its shadow vertex arrays into
        // the shadow map once.
        EXPECT_EQ(iceShadowDraws, transparency ? 0 : static_cast<long>(iceShadowArrays.size()));
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is off again after the ice block";
    }
}


// The shadow map's depth at an n x n grid of texel centres, spread evenly over the whole map.
std::vector<float> shadowDepthGrid(int n)
{
    // The whole level 0 depth texture is read back as floats, one per texel, row by row.
    const int side = gameState.shadowMap->side;
    std::vector<float> texels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    glBindTexture(GL_TEXTURE_2D, gameState.shadowMap->depthTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());
    std::vector<float> grid;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // Texel centres for sample c are at (2c + 1) * side / (2n). For example, with side
            // 2048 and n 100, column 0 reads texel 10 (2048 / 200 = 10.24, truncated) and column
            // 99 reads texel 2037.
            const auto x = static_cast<std::size_t>((column * 2 + 1) * side / (2 * n));
            const auto y = static_cast<std::size_t>((row * 2 + 1) * side / (2 * n));
            grid.push_back(texels[y * static_cast<std::size_t>(side) + x]);
        }
    }
    return grid;
}

TEST_F(Pipeline, ASmallerShadowMapHoldsTheLightsWholeView)
{
    runFrame();
    renderFrame();
    const std::vector<float> full = shadowDepthGrid(100);
    // A depth below 1.0 counts as a sample covered by something in the light's view.
    const auto casters = std::count_if(full.begin(), full.end(), [](float depth) { return depth < 1.0f; });
    ASSERT_GT(casters, 200) << "enough of the light's view is covered to compare";

    // The same scene again, on a driver whose textures stop at 2048.
    glDeleteFramebuffers(1, &gameState.shadowMap->framebuffer);
    glDeleteTextures(1, &gameState.shadowMap->depthTexture);
    ASSERT_TRUE(createShadowMap(2048));
    renderFrame();
    const std::vector<float> small = shadowDepthGrid(100);
    int differing = 0;
    for (std::size_t i = 0; i < full.size(); ++i)
        differing += std::abs(full[i] - small[i]) > 0.02f ? 1 : 0;
    // Only texels on the edge of a caster may tell the two resolutions apart.
    EXPECT_LT(differing, casters / 10) << "of " << casters << " covered samples";
}

class PipelineSizes : public Pipeline {
protected:
    // These are the four targets that follow the window size. Their order must match the order in
    // which the frame allocates them, which the test checks one by one.
    std::array<GLuint, 4> sizedTextures() const
    {
        const GameState& g = gameState;
        return {g.sceneColorTexture, g.sceneLightsaberTexture, g.glowTexture, g.sceneDepthTexture};
    }

    // Reads the width and height of level 0 of each texture and compares them with the expected
    // size.
    static void expectTexturesSized(const std::array<GLuint, 4>& textures, int width, int height)
    {
        for (const GLuint texture : textures) {
            glBindTexture(GL_TEXTURE_2D, texture);
            GLint level[2] = {};
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &level[0]);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &level[1]);
            EXPECT_EQ(level[0], width) << "texture " << texture;
            EXPECT_EQ(level[1], height) << "texture " << texture;
        }
    }
};

TEST_F(PipelineSizes, FrameFollowsTheFramebufferSizeWithNewTargetStorageOncePerChange)
{
    runFrame();
    const std::array<GLuint, 4> textures = sizedTextures();
    {
        DrawTrace trace;
        runFrame();
        // A second frame at the same size must allocate no texture storage.
        EXPECT_TRUE(trace.textureAllocations().empty()) << "an unchanged size allocates nothing";
    }
    const struct {
        int width;
        int height;
    } sizes[] = {{640, 480}, {1920, 1080}, {1024, 768}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // A drag delivers several sizes within one event poll: only the last one gets storage.
        onFramebufferSize(window(), 900, 900);
        onFramebufferSize(window(), size.width, size.height);
        {
            DrawTrace trace;
            runFrame();
            ASSERT_EQ(trace.textureAllocations().size(), textures.size());
            for (std::size_t i = 0; i < textures.size(); ++i) {
                const TextureAllocation& allocation = trace.textureAllocations()[i];
                // The textures keep their names. Only their storage is replaced, so framebuffers
                // attached to them stay valid.
                EXPECT_EQ(allocation.texture, static_cast<GLint>(textures[i])) << "the same names, new storage";
                EXPECT_EQ(allocation.width, size.width);
                EXPECT_EQ(allocation.height, size.height);
            }
        }
        EXPECT_EQ(sizedTextures(), textures);
        expectTexturesSized(textures, size.width, size.height);
        for (const GLuint framebuffer : {gameState.sceneFramebuffer, gameState.glowFramebuffer}) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], size.width);
        EXPECT_EQ(viewport[3], size.height);
        // For 1920 x 1080 the aspect ratio is 1920 / 1080 ≈ 1.778.
        EXPECT_FLOAT_EQ(gameState.camera->aspectRatio,
                        static_cast<float>(size.width) / static_cast<float>(size.height));
        EXPECT_EQ(gameState.text->projection,
                  glm::ortho(0.0f, static_cast<float>(size.width), 0.0f, static_cast<float>(size.height)));
        const HudLines hud = Hud::compose();
        EXPECT_FLOAT_EQ(hud.lines[1].y, static_cast<float>(size.height) - 24.5f) << hud.lines[1].text;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        DrawTrace trace;
        runFrame();
        // Once the new size has storage, the following frame allocates nothing.
        EXPECT_TRUE(trace.textureAllocations().empty()) << "the next frame at the same size allocates nothing";
    }
}

TEST_F(PipelineSizes, WireframeViewTakesTheNewViewportToo)
{
    runFrame();
    gameState.wireframe = true;
    onFramebufferSize(window(), 800, 600);
    runFrame();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
}

TEST_F(PipelineSizes, MinimisedWindowDrawsNothingWithoutAGlErrorAndComesBackAsItWas)
{
    runFrame();
    const float aspectRatio = gameState.camera->aspectRatio;
    // A zero size, as with a minimised window. The frame at this size must still run without a GL
    // error.
    onFramebufferSize(window(), 0, 0);
    runFrame();
    // Errors left over from earlier calls are cleared, so the check after the trace covers only
    // the calls made at zero size.
    drainGlErrors();
    {
        DrawTrace trace;
        renderFrame();
        Hud::draw();
        EXPECT_TRUE(trace.draws().empty());
        EXPECT_TRUE(trace.textureAllocations().empty());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The aspect ratio keeps its old value. Dividing 0 by 0 would not give a usable number.
    EXPECT_EQ(gameState.camera->aspectRatio, aspectRatio) << "an empty window has no shape";

    onFramebufferSize(window(), 1024, 768);
    DrawTrace trace;
    runFrame();
    EXPECT_FALSE(trace.draws().empty());
    // The targets already have 1024 x 768 storage, so the frame back at that size allocates
    // nothing.
    EXPECT_TRUE(trace.textureAllocations().empty()) << "back at the size the targets already have";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Reads one colour output of the bound framebuffer, bottom row first.
std::vector<std::array<int, 3>> readOutput(int output, int width, int height)
{
    // glReadPixels returns 4 bytes per pixel (RGBA) from the lower left. Alpha is dropped, and
    // bytes become ints so failure messages print numbers.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width * height * 4));
    glReadBuffer(static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + output));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<std::array<int, 3>> pixels;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    return pixels;
}

TEST_F(Pipeline, IceBlockDrawnOverAGlowLeavesTheGlowOutputAsItWasWhenTranslucent)
{
    // Face the ice block behind the start position.
    gameState.frustumCulling = false;
    gameState.viewFrustum->enabled = false;
    // The cursor is moved far right of where it started. Two frames turn the camera until yaw is
    // 180, facing the ice block.
    moveCursor(512 + 900, 384);
    runFrames(2);
    ASSERT_NEAR(gameState.camera->yaw, 180.0f, 0.01f);

    // The same grey and glow colours are given both as bytes for comparison and as floats for the
    // clear (255 is 1.0).
    const std::array<int, 3> grey{100, 100, 100};
    const std::array<int, 3> glow{140, 242, 255};
    const GLfloat greyClear[] = {100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f};
    const GLfloat glowClear[] = {140 / 255.0f, 242 / 255.0f, 1.0f, 1.0f};
    const std::array<int, 3> black{0, 0, 0};
    for (const bool transparency : {true, false}) {
        SCOPED_TRACE(transparency ? "translucent ice" : "opaque ice");
        gameState.transparency = transparency;
        // Colour output 0 is cleared to grey, glow output 1 to the glow colour, and depth is
        // cleared. Then only the ice block is drawn, so any pixel that is no longer grey is ice.
        glBindFramebuffer(GL_FRAMEBUFFER, gameState.sceneFramebuffer);
        glViewport(0, 0, 1024, 768);
        glClearBufferfv(GL_COLOR, 0, greyClear);
        glClearBufferfv(GL_COLOR, 1, glowClear);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawIceBlock();
        const auto colour = readOutput(0, 1024, 768);
        const auto glowOutput = readOutput(1, 1024, 768);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Translucent ice keeps the halo of what glows behind it; opaque ice hides it.
        const std::array<int, 3> expected = transparency ? glow : black;
        long ice = 0;
        long asExpected = 0;
        // Keeps the last glow value that did not match, for the failure message.
        std::array<int, 3> other = expected;
        for (std::size_t i = 0; i < colour.size(); ++i) {
            if (colour[i] == grey) {
                EXPECT_EQ(glowOutput[i], glow) << "no ice, nothing drawn at pixel " << i;
                continue;
            }
            ++ice;
            if (glowOutput[i] == expected)
                ++asExpected;
            else
                other = glowOutput[i];
        }
        // Fewer than 5000 ice pixels would make the check on the glow output too weak to mean
        // much.
        EXPECT_GT(ice, 5000) << "the ice block covers a good part of the view";
        EXPECT_EQ(asExpected, ice) << "the glow output under the ice became " << other[0] << ", " << other[1] << ", "
                                   << other[2];
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}
