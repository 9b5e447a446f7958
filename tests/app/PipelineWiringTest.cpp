// What each pass of a normal frame reads from and writes to, draw by draw: the viewport, the
// textures on units 0 to 3 and the unit each of the program's samplers names. Swapping two
// inputs, feeding the blur the wrong target or losing the shadow map would draw a plausible
// picture; these records tell.
#include "DrawTrace.h"
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "pipeline/FrameRenderer.h"
#include "pipeline/ShadowMap.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Skybox.h"
#include "render/Texture.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/ViewFrustum.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

GLint name(unsigned int glName)
{
    return static_cast<GLint>(glName);
}

GLint program(const Shader* shader)
{
    return static_cast<GLint>(shader->program);
}

std::vector<DrawRecord> drawsInto(const DrawTrace& trace, unsigned int framebuffer)
{
    std::vector<DrawRecord> draws;
    for (const DrawRecord& draw : trace.draws())
        if (draw.framebuffer == name(framebuffer))
            draws.push_back(draw);
    return draws;
}

class PipelineWiring : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Everything in the scene draws, the ice block behind the camera included.
        gameState.frustumCulling = false;
        gameState.viewFrustum->enabled = false;
        runFrame();
    }

    std::array<GLint, 4> windowViewport() const { return {0, 0, gameState.windowWidth, gameState.windowHeight}; }
    std::array<GLfloat, 2> windowSize() const
    {
        return {static_cast<GLfloat>(gameState.windowWidth), static_cast<GLfloat>(gameState.windowHeight)};
    }
};

TEST_F(PipelineWiring, TheShadowPassFillsTheWholeShadowMap)
{
    DrawTrace trace;
    renderFrame();
    const std::vector<DrawRecord> shadow = drawsInto(trace, gameState.shadowMap->framebuffer);
    ASSERT_FALSE(shadow.empty());
    for (const DrawRecord& draw : shadow)
        EXPECT_EQ(draw.wiring.viewport, (std::array<GLint, 4>{0, 0, 6000, 6000}));
}

// Units 0 and 1 belong to the objects' own textures; unit 2 holds the shadow map for every draw
// of the pass, and every program that samples it reads it there.
TEST_F(PipelineWiring, TheScenePassReadsTheShadowMapOnUnitTwoAndEachMeshItsOwnTextures)
{
    // A green plant, whose leaves are the one textured material, beside the start's red one.
    gameState.plants->slotCodes[1][1] = 40;
    gameState.plants->placePlant(1, 1);
    DrawTrace trace;
    renderFrame();
    const GameState& g = gameState;
    const std::vector<DrawRecord> scene = drawsInto(trace, g.sceneFramebuffer);
    ASSERT_GT(scene.size(), 10u);

    std::map<GLint, const types::MeshRenderer*> meshByArray;
    for (const Model* model : {g.rockModel, g.rock2Model, g.rock3Model, g.cylinderModel, g.iceBlockModel, g.plantModel,
                               g.flowerModel, g.powerUpModel, g.robotModel, g.rightArmModel, g.leftArmModel,
                               g.lightsaberModel, g.lightsaberGlowModel})
        for (const types::MeshRenderer* mesh : model->meshes)
            meshByArray[name(mesh->vertexArray)] = mesh;

    int skyDraws = 0;
    int texturedDraws = 0;
    int normalMappedDraws = 0;
    for (const DrawRecord& draw : scene) {
        EXPECT_EQ(draw.wiring.viewport, windowViewport());
        EXPECT_EQ(draw.wiring.textures2D[2], name(g.shadowMap->depthTexture)) << "program " << draw.program;
        if (draw.wiring.samplers.contains("shadowMap")) {
            EXPECT_EQ(draw.wiring.samplers.at("shadowMap"), 2) << "program " << draw.program;
        }
        if (draw.program == program(g.skyboxShader)) {
            ++skyDraws;
            EXPECT_EQ(draw.wiring.cubeMaps[0], name(g.skybox->cubeMap));
            EXPECT_EQ(draw.wiring.samplers.at("skybox"), 0);
            continue;
        }
        const auto mesh = meshByArray.find(draw.vertexArray);
        if (mesh == meshByArray.end())
            continue;
        if (mesh->second->normalMap) {
            ++normalMappedDraws;
            EXPECT_EQ(draw.wiring.textures2D[0], name(mesh->second->normalMap->id));
            EXPECT_EQ(draw.wiring.samplers.at("normalMapTexture"), 0);
        }
        if (mesh->second->colorTexture) {
            ++texturedDraws;
            EXPECT_EQ(draw.wiring.textures2D[1], name(mesh->second->colorTexture->id));
            EXPECT_EQ(draw.wiring.samplers.at("color_texture"), 1);
        }
    }
    EXPECT_EQ(skyDraws, 2);
    EXPECT_GT(normalMappedDraws, 0) << "the rocks carry normal maps";
    EXPECT_GT(texturedDraws, 0) << "the plants carry a leaf texture";

    // Blended over everything else, so last of the pass.
    const std::set<GLint> iceArrays = [&] {
        std::set<GLint> arrays;
        for (const types::MeshRenderer* mesh : g.iceBlockModel->meshes)
            arrays.insert(name(mesh->vertexArray));
        return arrays;
    }();
    EXPECT_TRUE(iceArrays.contains(scene.back().vertexArray)) << "the ice block is the last scene draw";
}

TEST_F(PipelineWiring, TheBlurReadsTheLightsaberOutputAndTheCompositeReadsAllFourTargets)
{
    DrawTrace trace;
    renderFrame();
    const GameState& g = gameState;

    const std::vector<DrawRecord> glow = drawsInto(trace, g.glowFramebuffer);
    ASSERT_EQ(glow.size(), 1u);
    const DrawWiring& blur = glow[0].wiring;
    EXPECT_EQ(glow[0].program, program(g.blurShader));
    EXPECT_EQ(blur.viewport, windowViewport());
    EXPECT_EQ(blur.textures2D[0], name(g.sceneLightsaberTexture)) << "the blur reads the second scene output";
    EXPECT_EQ(blur.samplers, (std::map<std::string, GLint>{{"lightsabelMap", 0}}));
    EXPECT_EQ(blur.imageSize, windowSize());

    ASSERT_FALSE(trace.draws().empty());
    const DrawRecord& composite = trace.draws().back();
    EXPECT_EQ(composite.program, program(g.postProcessingShader));
    EXPECT_EQ(composite.framebuffer, 0);
    EXPECT_EQ(composite.wiring.viewport, windowViewport());
    EXPECT_EQ(composite.wiring.textures2D, (std::array<GLint, 4>{name(g.sceneColorTexture), name(g.glowTexture),
                                                                 name(g.sceneLightsaberTexture),
                                                                 name(g.sceneDepthTexture)}));
    const std::map<std::string, GLint> compositeSamplers{
        {"tex", 0}, {"glowMap", 1}, {"lightSabel", 2}, {"depthMap", 3}};
    for (const auto& [sampler, unit] : compositeSamplers) {
        // A sampler the shader does not use is not active, and reads nothing either way.
        if (composite.wiring.samplers.contains(sampler)) {
            EXPECT_EQ(composite.wiring.samplers.at(sampler), unit) << sampler;
        }
    }
    EXPECT_TRUE(composite.wiring.samplers.contains("tex"));
    EXPECT_TRUE(composite.wiring.samplers.contains("glowMap"));
    EXPECT_EQ(composite.wiring.imageSize, windowSize());
}

// The sky fills the first output and leaves the second, the glow's input, black: a sky that
// glowed would wash the whole frame out through the blur.
TEST_F(PipelineWiring, TheSkyWritesItsColourButNoGlow)
{
    gameState.camera->pitch = -60.0f; // looking up: the top of the view is sky alone
    runFrame();
    const auto texels = [](unsigned int texture) {
        std::vector<unsigned char> pixels(static_cast<size_t>(gameState.windowWidth) *
                                          static_cast<size_t>(gameState.windowHeight) * 4);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    };
    const std::vector<unsigned char> colour = texels(gameState.sceneColorTexture);
    const std::vector<unsigned char> glow = texels(gameState.sceneLightsaberTexture);
    // The top row, bottom-up storage: the last row of the texture.
    const auto width = static_cast<size_t>(gameState.windowWidth);
    const size_t rowStart = static_cast<size_t>(gameState.windowHeight - 1) * width;
    int skyPixels = 0;
    for (int x = 0; x < gameState.windowWidth; x += 16) {
        const size_t at = (rowStart + static_cast<size_t>(x)) * 4;
        skyPixels += colour[at] + colour[at + 1] + colour[at + 2] > 30;
        EXPECT_EQ(glow[at] + glow[at + 1] + glow[at + 2], 0) << "x = " << x;
    }
    EXPECT_EQ(skyPixels, (gameState.windowWidth + 15) / 16) << "the sky shows along the whole top row";
}

}
