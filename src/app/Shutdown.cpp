#include "app/Shutdown.h"

#include "app/GameState.h"
#include "audio/Sound.h"
#include "pipeline/ShadowMap.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Skybox.h"
#include "text/Text.h"
#include "world/Camera.h"
#include "world/PhysicsWorld.h"

#include <GL/glew.h>

namespace {

template <typename T>
void release(T*& object)
{
    delete object;
    object = nullptr;
}

void releaseShadowMap()
{
    if (!gameState.shadowMap)
        return;
    glDeleteFramebuffers(1, &gameState.shadowMap->framebuffer);
    glDeleteTextures(1, &gameState.shadowMap->depthTexture);
    release(gameState.shadowMap);
}

}

void shutdown()
{
    GameState& g = gameState;
    release(g.skyboxShader);
    release(g.textureShader);
    release(g.colorShader);
    release(g.textShader);
    release(g.skybox);
    release(g.rock3Model);
    release(g.robotModel);
    release(g.plantModel);
    release(g.flowerModel);
    release(g.powerUpModel);
    releaseShadowMap();
    release(g.depthMapShader);
    release(g.camera);
    release(g.physicsWorld);
    g.dynamicsWorld = nullptr;
    release(g.text);
    // The music stops here, before the window closes.
    release(g.sound);
    glDeleteBuffers(1, &g.quadTexCoordBuffer);
    glDeleteBuffers(1, &g.quadVertexBuffer);
    glDeleteTextures(1, &g.sceneLightsaberTexture);
    glDeleteTextures(1, &g.sceneColorTexture);
    // Zero when no normal frame was ever drawn; deleting 0 does nothing.
    glDeleteVertexArrays(1, &g.quadVertexArray);
    g.quadTexCoordBuffer = g.quadVertexBuffer = 0;
    g.sceneLightsaberTexture = g.sceneColorTexture = 0;
    g.quadVertexArray = 0;
}
