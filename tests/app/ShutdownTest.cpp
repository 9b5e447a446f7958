// What shutdown gives back, and what it leaves for the end of the process.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "app/Shutdown.h"
#include "audio/Sound.h"
#include "pipeline/ShadowMap.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/Shader.h"

#include <GL/glew.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

class Shutdown : public GameTest {};

struct ProgramNames {
    GLuint program;
    GLuint vertexShader;
    GLuint fragmentShader;
};

ProgramNames namesOf(const Shader* shader)
{
    return {shader->program, shader->vertexShader, shader->fragmentShader};
}

TEST_F(Shutdown, ReleasesItsSubsetAndStopsTheMusic)
{
    runFrames(2);
    GameState& g = gameState;
    ASSERT_NE(g.quadVertexArray, 0u);
    ASSERT_TRUE(g.sound->soundSystem) << "SDL's dummy output opened";

    const std::vector<ProgramNames> released{namesOf(g.skyboxShader), namesOf(g.textureShader),
                                             namesOf(g.colorShader), namesOf(g.textShader),
                                             namesOf(g.depthMapShader)};
    const std::vector<GLuint> kept{g.glowShader->program, g.postProcessingShader->program, g.blurShader->program,
                                   g.normalMappingShader->program};
    const GLuint robotArray = g.robotModel->meshes.front()->vertexArray;
    const GLuint rock2Array = g.rock2Model->meshes.front()->vertexArray;
    const GLuint shadowFramebuffer = g.shadowMap->framebuffer;
    const GLuint shadowTexture = g.shadowMap->depthTexture;
    const GLuint releasedBuffers[] = {g.quadVertexBuffer, g.quadTexCoordBuffer};
    const GLuint releasedTextures[] = {g.sceneColorTexture, g.sceneLightsaberTexture, shadowTexture};
    const GLuint keptTextures[] = {g.sceneDepthTexture, g.glowTexture};
    const GLuint keptFramebuffers[] = {g.sceneFramebuffer, g.glowFramebuffer};
    const GLuint quadArray = g.quadVertexArray;

    shutdown();
    // The program a frame's text left in use is only flagged for deletion while it stays current;
    // the context that ends with the process lets go of it.
    glUseProgram(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    for (const ProgramNames& names : released) {
        EXPECT_FALSE(glIsProgram(names.program)) << names.program;
        EXPECT_FALSE(glIsShader(names.vertexShader)) << names.vertexShader;
        EXPECT_FALSE(glIsShader(names.fragmentShader)) << names.fragmentShader;
    }
    for (const GLuint program : kept)
        EXPECT_TRUE(glIsProgram(program)) << program;
    EXPECT_FALSE(glIsVertexArray(robotArray)) << "released model";
    EXPECT_TRUE(glIsVertexArray(rock2Array)) << "model left to the end of the process";
    EXPECT_FALSE(glIsFramebuffer(shadowFramebuffer));
    for (const GLuint buffer : releasedBuffers)
        EXPECT_FALSE(glIsBuffer(buffer));
    for (const GLuint texture : releasedTextures)
        EXPECT_FALSE(glIsTexture(texture));
    for (const GLuint texture : keptTextures)
        EXPECT_TRUE(glIsTexture(texture));
    for (const GLuint framebuffer : keptFramebuffers)
        EXPECT_TRUE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsVertexArray(quadArray));

    const void* releasedPointers[] = {g.skyboxShader, g.textureShader, g.colorShader, g.textShader,
                                      g.skybox,       g.rock3Model,    g.robotModel,  g.plantModel,
                                      g.flowerModel,  g.powerUpModel,  g.shadowMap,   g.depthMapShader,
                                      g.camera,       g.physicsWorld,  g.text,        g.sound};
    for (const void* pointer : releasedPointers)
        EXPECT_EQ(pointer, nullptr);
    const void* keptPointers[] = {g.glowShader, g.postProcessingShader, g.blurShader, g.normalMappingShader,
                                  g.light,      g.viewFrustum,          g.modelLoader, g.rock2Model,
                                  g.iceBlockModel, g.player,            g.plants,      g.powerUps};
    for (const void* pointer : keptPointers)
        EXPECT_NE(pointer, nullptr);
    EXPECT_EQ(g.quadVertexArray, 0u);

    int frequency = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, nullptr, nullptr), 0) << "the output is closed, the music stopped";
}

TEST_F(Shutdown, WithoutANormalFrameDeletesNoVertexArray)
{
    gameState.wireframe = true;
    runFrame();
    ASSERT_EQ(gameState.quadVertexArray, 0u);
    GLuint bystander = 0;
    glGenVertexArrays(1, &bystander);
    // A name becomes a vertex array object on its first bind.
    glBindVertexArray(bystander);
    glBindVertexArray(0);
    shutdown();
    EXPECT_TRUE(glIsVertexArray(bystander));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteVertexArrays(1, &bystander);
}

}
