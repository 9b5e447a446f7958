// The frame's timeline: what each step reads, what it leaves set, and what carries over to the
// next step or the next frame. The driver checks none of it: reorder the passes, or drop a call
// that looks redundant, and the picture goes wrong without a single GL error.
//
// Before renderFrame. The frame loop clears framebuffer 0, the window's, which every frame ends
// on. updateFrame moves the camera to where the player stood after the last physics step and
// rebuilds the frustum from it; the physics then steps. So the player's body draws where it
// stands now and the camera trails it by a step.
//
// fitRenderTargets. Only when the framebuffer size changed: new storage, and a viewport of the
// new size for a wireframe frame, which sets none of its own. A minimised window ends the frame.
//
// loadFrameCamera. Uniforms take effect on the next draw: every model loads the camera and light
// into its program after its own draw (applySceneUniforms), for whoever draws next with that
// program. Loading them into every program here, and the sky's matrix into the sky program,
// is what gives the first draw of each program this frame's camera rather than the last one's.
//
// Wireframe frames run instead of the four passes: straight into framebuffer 0 in line mode,
// with whatever viewport they find (the last scene pass's, fitRenderTargets', or start-up's),
// no shadow pass, and texture unit 2 still holding what the last normal frame's composite left
// there. Fill mode comes back before the HUD.
//
// Shadow pass. Into the shadow framebuffer at the shadow map's side, fill mode, back faces
// culled. It runs before the scene pass and reuses that pass's verdicts of the frame before:
// a scenery object's inView and the player's arm matrices. Power-ups and plants test this
// frame's frustum afresh. Each caster turns the polygon offset on and off again. It leaves the
// shadow-sized viewport behind, which the scene pass must replace.
//
// Scene pass. Both outputs of the scene framebuffer at the framebuffer size; that viewport
// stays for the glow and composite passes and for the HUD. The shadow map goes on unit 2 for
// every scene program. The sky comes first, twice, with depth writes off; its matrix, too, acts
// on the next draw. Then the objects, each culled against this frame's frustum (the verdict the
// next shadow pass reuses) and each loading its uniforms after its draw; the player poses its
// arms here, for this draw and the next frame's shadow pass. The ice block goes last so that it
// blends over everything, with output 1 masked; it sets the blend function even when it does
// not blend, and blending is off again after it.
//
// Glow pass, composite. The glow pass blurs output 1 into the glow framebuffer through the quad
// vertex array, still bound for the composite. The composite draws into framebuffer 0 with the
// scene colour, glow, output 1 and scene depth on units 0 to 3, so unit 2 no longer holds the
// shadow map: the next scene pass binds it again.
//
// After renderFrame. The HUD draws over the frame with the viewport it finds, sets its own blend
// function and leaves it set, and turns blending off again. The unpack alignment has been 1 for
// the whole run, since the text renderer's glyph uploads at start-up.

#include "pipeline/FrameRenderer.h"

#include "app/GameState.h"
#include "pipeline/RenderTargets.h"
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

// The run of draws the wireframe view and the scene pass share, in this order.
void drawPowerUpsPlantsAndRocks()
{
    GameState& g = gameState;
    g.powerUps->draw();
    g.plants->draw();
    g.rock2Object1->draw();
    g.rock2Object2->draw();
    g.rock2Object3->draw();
    g.rock2Object4->draw();
    g.rockObject->draw();
    g.cylinderObject->draw();
}

void renderWireframe()
{
    GameState& g = gameState;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawSkybox();
    g.rock3Object->draw();
    drawPowerUpsPlantsAndRocks();
    g.iceBlockObject->draw();
    g.player->draw();
    // Filled again for the HUD drawn over this frame: text drawn as outlines cannot be read.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void shadowPass()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, gameState.shadowMap->side, gameState.shadowMap->side);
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
    glViewport(0, 0, g.framebufferWidth, g.framebufferHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, g.shadowMap->depthTexture);
    // The sky loads its matrix after drawing: the first call leaves this frame's matrix
    // behind, the second shows the sky for this frame's camera.
    drawSkybox();
    drawSkybox();
    drawPowerUpsPlantsAndRocks();
    g.rock3Object->draw();
    g.player->draw();
    // Last, so that it blends over everything else.
    drawIceBlock();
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
    glUniform2f(glGetUniformLocation(program, "imageSize"), static_cast<float>(gameState.framebufferWidth),
                static_cast<float>(gameState.framebufferHeight));
}

void glowPass()
{
    GameState& g = gameState;
    glBindFramebuffer(GL_FRAMEBUFFER, g.glowFramebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLuint program = g.blurShader->program;
    glUseProgram(program);
    bindQuadVertexArray();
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
    if (!fitRenderTargets())
        return;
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

void drawIceBlock()
{
    GameState& g = gameState;
    // The destination factor is one minus the destination colour, which gives the ice its bright,
    // washed-out look. Blending applies to both outputs; the glow output is masked so the ice
    // leaves the halo of whatever glows behind it as it was (blended, it darkened and tinted it).
    if (g.transparency) {
        glEnable(GL_BLEND);
        glColorMaski(1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_DST_COLOR);
    g.iceBlockObject->draw();
    if (g.transparency) {
        glDisable(GL_BLEND);
        glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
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
