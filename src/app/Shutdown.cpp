/*
 * Deletes a chosen set of gameState objects one by one and leaves each pointer null, handing the
 * shadow map and render targets to their own release functions.
 */
#include "app/Shutdown.h"

#include "app/GameState.h"
#include "audio/Sound.h"
#include "pipeline/RenderTargets.h"
#include "pipeline/ShadowMap.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Skybox.h"
#include "text/Text.h"
#include "world/Camera.h"
#include "world/PhysicsWorld.h"

namespace {

// The pointer is taken by reference so the gameState member itself becomes null.
template <typename T>
void release(T*& object)
{
    delete object;
    object = nullptr;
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
    // This pointed into the physics world just deleted, so it is nulled by hand.
    g.dynamicsWorld = nullptr;
    release(g.text);
    // The music stops here, before the window closes.
    release(g.sound);
    releaseRenderTargets();
}
