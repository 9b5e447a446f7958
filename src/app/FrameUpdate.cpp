#include "app/FrameUpdate.h"

#include "app/GameState.h"
#include "app/Input.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"
#include "world/ViewFrustum.h"

#include <GLFW/glfw3.h>

namespace {
constexpr float plantSlotCount = 16.0f;
}

void updateFrame()
{
    const auto dt = static_cast<float>(gameState.deltaTime);
    mouseLook();
    // Key and scroll callbacks run in here, so a release reported this frame is applied
    // before this frame's keyboard polling.
    glfwPollEvents();
    // The player stands where the previous physics step left it: the camera trails by a step.
    const btVector3& offset = gameState.player->cameraOffset;
    gameState.camera->follow(gameState.player->characterPosition(), glm::vec3(offset.x(), offset.y(), offset.z()));
    gameState.powerUps->descend(dt);
    if (static_cast<float>(gameState.plants->greenCount + gameState.plants->redCount) < plantSlotCount)
        gameState.plants->grow(dt);
    gameState.player->updateAnimation(dt);
    pollKeyboard();
    gameState.player->updateMovement(dt);
    gameState.viewFrustum->update(*gameState.camera);
}
