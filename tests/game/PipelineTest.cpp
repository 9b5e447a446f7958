// The frame's passes on the real driver, observed through the state each draw call was made with
// and the state a frame leaves behind.
#include "DrawTrace.h"
#include "GameFixture.h"

#include "app/GameState.h"
#include "pipeline/FrameRenderer.h"
#include "pipeline/ShadowMap.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "world/SceneObject.h"
#include "world/ViewFrustum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

// The skybox draws 36 vertices (a cube's 12 triangles) and each full-screen pass draws 6 (two
// triangles); countDraws matches on these counts.
constexpr GLsizei skyboxVertices = 36;
constexpr GLsizei quadVertices = 6;

GLint integer(GLenum name)
{
    // Four slots, so queries that return several values, such as GL_POLYGON_MODE, cannot overrun
    // the buffer; only the first value is returned.
    GLint values[4] = {0, 0, 0, 0};
    glGetIntegerv(name, values);
    return values[0];
}

GLint program(Shader* shader)
{
    return static_cast<GLint>(shader->program);
}

// A draw counts only if its framebuffer, program and vertex count all match.
long countDraws(const DrawTrace& trace, GLint framebuffer, GLint drawProgram, GLsizei count)
{
    return std::count_if(trace.draws().begin(), trace.draws().end(), [&](const DrawRecord& draw) {
        return draw.framebuffer == framebuffer && draw.program == drawProgram && draw.count == count;
    });
}

std::set<GLint> vertexArraysOf(const Model& model, bool shadow)
{
    std::set<GLint> names;
    // `shadow` picks the vertex arrays the meshes use in the shadow pass instead of their normal
    // ones.
    for (const types::MeshRenderer* mesh : model.meshes)
        names.insert(static_cast<GLint>(shadow ? mesh->shadowVertexArray : mesh->vertexArray));
    return names;
}

class Pipeline : public GameTest {
protected:
    // The ice block lies behind the camera at the start: culling off, every object draws.
    void drawEverything()
    {
        // With both flags off, culling drops nothing.
        gameState.frustumCulling = false;
        gameState.viewFrustum->enabled = false;
        runFrame();
    }
};

TEST_F(Pipeline, NormalFrameRunsFourPassesAndLeavesTheCompositeBehind)
{
    // Before any frame, the quad array is still 0.
    EXPECT_EQ(gameState.quadVertexArray, 0u) << "made by the first normal frame, not by assembly";
    runFrame();
    const GLuint quadArray = gameState.quadVertexArray;
    ASSERT_NE(quadArray, 0u);

    // The frame above created the resources; this trace covers only the second frame.
    DrawTrace trace;
    renderFrame();
    const GameState& g = gameState;
    const auto shadowFramebuffer = static_cast<GLint>(g.shadowMap->framebuffer);
    const auto sceneFramebuffer = static_cast<GLint>(g.sceneFramebuffer);
    EXPECT_GT(std::count_if(trace.draws().begin(), trace.draws().end(),
                            [&](const DrawRecord& draw) { return draw.framebuffer == shadowFramebuffer; }),
              0)
        << "the player at least casts a shadow";
    // A normal frame draws the skybox into the scene target twice.
    EXPECT_EQ(countDraws(trace, sceneFramebuffer, program(g.skyboxShader), skyboxVertices), 2);
    // And one blur pass into the glow target.
    EXPECT_EQ(countDraws(trace, static_cast<GLint>(g.glowFramebuffer), program(g.blurShader), quadVertices), 1);
    ASSERT_FALSE(trace.draws().empty());
    // The frame must end with the composite drawn into the default framebuffer, 0.
    const DrawRecord& last = trace.draws().back();
    EXPECT_EQ(last.program, program(g.postProcessingShader));
    EXPECT_EQ(last.framebuffer, 0);
    EXPECT_EQ(last.count, quadVertices);
    for (const DrawRecord& draw : trace.draws())
        EXPECT_EQ(draw.polygonMode, GL_FILL);

    // The state the frame leaves behind is checked after renderFrame returns.
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(quadArray));
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), program(g.postProcessingShader));
    EXPECT_EQ(integer(GL_POLYGON_MODE), GL_FILL);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], g.windowWidth);
    EXPECT_EQ(viewport[3], g.windowHeight);

    // Later frames must reuse the same quad array rather than create another.
    runFrames(2);
    EXPECT_EQ(gameState.quadVertexArray, quadArray) << "made once, reused by every later frame";
    EXPECT_TRUE(glIsVertexArray(quadArray));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Pipeline, WireframeFrameDrawsLinesStraightIntoTheWindowHudIncluded)
{
    runFrame();
    gameState.wireframe = true;
    {
        DrawTrace trace;
        runFrame();
        const GameState& g = gameState;
        // In wireframe, every draw goes straight to framebuffer 0: the sky once, with no blur and
        // no composite.
        EXPECT_EQ(countDraws(trace, 0, program(g.skyboxShader), skyboxVertices), 1) << "the sky once";
        EXPECT_EQ(countDraws(trace, 0, program(g.blurShader), quadVertices), 0) << "no glow";
        EXPECT_EQ(countDraws(trace, 0, program(g.postProcessingShader), quadVertices), 0) << "no composite";
        const auto textDraws = std::count_if(trace.draws().begin(), trace.draws().end(), [&](const DrawRecord& draw) {
            return draw.program == program(g.textShader);
        });
        // More than 20 text draws, at least one per HUD character.
        EXPECT_GT(textDraws, 20) << "the HUD's characters";
        for (const DrawRecord& draw : trace.draws()) {
            EXPECT_EQ(draw.framebuffer, 0) << "no shadow, scene or glow target";
            EXPECT_EQ(draw.polygonMode, GL_LINE) << "the HUD as outlines too";
        }
    }
    // The trace has ended here, but the GL state is still what the wireframe frame left.
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_POLYGON_MODE), GL_LINE);

    gameState.wireframe = false;
    DrawTrace trace;
    // Switching wireframe off must restore the glow pass and GL_FILL on the very next frame.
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

    // Each iteration sets transparency and runs a full frame before tracing a second one.
    for (const bool transparency : {true, false}) {
        SCOPED_TRACE(transparency ? "transparency on" : "transparency off");
        gameState.transparency = transparency;
        drawEverything();
        DrawTrace trace;
        renderFrame();

        long iceDraws = 0;
        long iceShadowDraws = 0;
        for (const DrawRecord& draw : trace.draws()) {
            // Shadow-pass draws are counted only against the ice block's shadow arrays.
            if (draw.framebuffer == static_cast<GLint>(g.shadowMap->framebuffer)) {
                iceShadowDraws += static_cast<long>(iceShadowArrays.count(draw.vertexArray));
                continue;
            }
            if (draw.framebuffer != static_cast<GLint>(g.sceneFramebuffer))
                continue;
            // Any other object drawn into the scene target must have blending off.
            if (!iceArrays.count(draw.vertexArray)) {
                EXPECT_FALSE(draw.blend) << "only the ice block blends";
                continue;
            }
            ++iceDraws;
            EXPECT_EQ(draw.blend, transparency);
            EXPECT_EQ(draw.blendSource, GL_SRC_ALPHA);
            // The ice block's blend function is the same with transparency on or off; only the
            // enable flag changes.
            EXPECT_EQ(draw.blendDestination, GL_ONE_MINUS_DST_COLOR);
        }
        EXPECT_EQ(iceDraws, static_cast<long>(iceArrays.size()));
        // With transparency on, the ice casts no shadow; with it off, each of its shadow meshes
        // draws once.
        EXPECT_EQ(iceShadowDraws, transparency ? 0 : static_cast<long>(iceShadowArrays.size()));
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is off again after the ice block";
    }
}


// The shadow map's depth at an n x n grid of texel centres, spread evenly over the whole map.
std::vector<float> shadowDepthGrid(int n)
{
    // Reads the whole depth texture, side × side floats, then samples it.
    const int side = gameState.shadowMap->side;
    std::vector<float> texels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    glBindTexture(GL_TEXTURE_2D, gameState.shadowMap->depthTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, texels.data());
    std::vector<float> grid;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // Integer centre of each cell; with side 2048 and n 100, column 0 gives 1*2048/200 =
            // 10.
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
    // Samples nearer than the far value 1.0 count as covered by a caster.
    const auto casters = std::count_if(full.begin(), full.end(), [](float depth) { return depth < 1.0f; });
    ASSERT_GT(casters, 200) << "enough of the light's view is covered to compare";

    // The same scene again, on a driver whose textures stop at 2048.
    glDeleteFramebuffers(1, &gameState.shadowMap->framebuffer);
    glDeleteTextures(1, &gameState.shadowMap->depthTexture);
    ASSERT_TRUE(createShadowMap(2048));
    renderFrame();
    const std::vector<float> small = shadowDepthGrid(100);
    int differing = 0;
    // A sample counts as differing when the two depths disagree by more than 0.02.
    for (std::size_t i = 0; i < full.size(); ++i)
        differing += std::abs(full[i] - small[i]) > 0.02f ? 1 : 0;
    // Only texels on the edge of a caster may tell the two resolutions apart.
    EXPECT_LT(differing, casters / 10) << "of " << casters << " covered samples";
}

}
