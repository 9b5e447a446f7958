#include "pipeline/FrameRenderer.h"

#include "app/GameState.h"
#include "pipeline/ShadowMap.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Skybox.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"
#include "world/SceneObject.h"

#include <GL/glew.h>

namespace {

constexpr GLsizei shadowMapSize = 6000;

// A program keeps the camera values loaded last, and each model loads them only after its own
// draw: without this, the first model drawn with each program (and the sky drawn once in
// wireframe) would show the view of the frame before while the camera turns.
void loadFrameCamera()
{
    GameState& g = gameState;
    Model* const models[] = {
        g.rock3Model, g.powerUpModel, g.rock2Model, g.cylinderModel, g.rockModel,
        g.plantModel, g.flowerModel, g.lightsaberModel, g.lightsaberGlowModel, g.robotModel,
        g.rightArmModel, g.leftArmModel, g.iceBlockModel,
    };
    for (Model* model : models) {
        if (model)
            model->loadSceneUniforms();
    }
    loadSkyboxCamera();
}

void renderWireframe()
{
    GameState& g = gameState;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Left as lines on purpose: the HUD drawn after this frame shows as outlines too.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawSkybox();
    g.rock3Object->draw();
    g.powerUps->draw();
    g.plants->draw();
    g.rock2Object1->draw();
    g.rock2Object2->draw();
    g.rock2Object3->draw();
    g.rock2Object4->draw();
    g.rockObject->draw();
    g.cylinderObject->draw();
    g.iceBlockObject->draw();
    g.player->draw();
}

void shadowPass()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, gameState.shadowMap->framebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderShadowCasters();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void scenePass()
{
    GameState& g = gameState;
    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFramebuffer);
    const GLenum outputs[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, outputs);
    glViewport(0, 0, g.windowWidth, g.windowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, g.shadowMap->depthTexture);
    // The sky loads its matrix after drawing: the first call leaves this frame's matrix
    // behind, the second shows the sky for this frame's camera.
    drawSkybox();
    drawSkybox();
    g.powerUps->draw();
    g.plants->draw();
    g.rock2Object1->draw();
    g.rock2Object2->draw();
    g.rock2Object3->draw();
    g.rock2Object4->draw();
    g.rockObject->draw();
    g.cylinderObject->draw();
    g.rock3Object->draw();
    g.player->draw();
    // The ice block goes last so it blends over everything else. The destination factor is one
    // minus the destination colour, which gives the ice its bright, washed-out look.
    if (g.transparency)
        glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_DST_COLOR);
    g.iceBlockObject->draw();
    if (g.transparency)
        glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void bindSampler(GLuint program, const char* name, GLint unit, GLuint texture)
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, name), unit);
}

void setImageSize(GLuint program)
{
    glUniform2f(glGetUniformLocation(program, "imageSize"), static_cast<float>(gameState.windowWidth),
                static_cast<float>(gameState.windowHeight));
}

void glowPass()
{
    GameState& g = gameState;
    glBindFramebuffer(GL_FRAMEBUFFER, g.glowFramebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLuint program = g.blurShader->program;
    glUseProgram(program);
    // Made by the first normal frame and kept for the rest of the run.
    if (g.quadVertexArray == 0)
        glGenVertexArrays(1, &g.quadVertexArray);
    glBindVertexArray(g.quadVertexArray);
    bindSampler(program, "lightsabelMap", 0, g.sceneLightsaberTexture);
    setImageSize(program);
    drawFullScreenQuad();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void compositePass()
{
    GameState& g = gameState;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLuint program = g.postProcessingShader->program;
    glUseProgram(program);
    setImageSize(program);
    bindSampler(program, "tex", 0, g.sceneColorTexture);
    bindSampler(program, "glowMap", 1, g.glowTexture);
    bindSampler(program, "lightSabel", 2, g.sceneLightsaberTexture);
    bindSampler(program, "depthMap", 3, g.sceneDepthTexture);
    drawFullScreenQuad();
}

}

void renderFrame()
{
    loadFrameCamera();
    if (gameState.wireframe) {
        renderWireframe();
        return;
    }
    shadowPass();
    scenePass();
    glowPass();
    compositePass();
}

void drawFullScreenQuad()
{
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, gameState.quadVertexBuffer);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_TRUE, 0, nullptr);
    glEnableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, gameState.quadTexCoordBuffer);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_TRUE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
}

void renderShadowCasters()
{
    GameState& g = gameState;
    g.player->drawShadow();
    g.rockObject->drawShadow();
    // A translucent ice block lets the light through.
    if (!g.transparency)
        g.iceBlockObject->drawShadow();
    g.powerUps->drawShadow();
    g.plants->drawShadow();
    g.rock2Object1->drawShadow();
    g.rock2Object2->drawShadow();
    g.rock2Object3->drawShadow();
    g.rock2Object4->drawShadow();
    g.cylinderObject->drawShadow();
    g.rock3Object->drawShadow();
}
