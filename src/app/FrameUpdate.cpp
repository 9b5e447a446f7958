#include "app/FrameUpdate.h"

#include "app/GameState.h"
#include "app/Input.h"
#include "audio/Sound.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"
#include "world/ViewFrustum.h"

#include <GLFW/glfw3.h>

void updateFrame()
{
    const auto dt = static_cast<float>(gameState.deltaTime);
    // As the frame loop found it at the frame's start: a pause asked for during this frame
    // stops the next one, and this frame's time, already counted, is played out.
    const bool playing = !gameState.paused;
    mouseLook();
    // Key and scroll callbacks run in here, so a release reported this frame is applied
    // before this frame's keyboard polling.
    glfwPollEvents();
    if (playing) {
        // The player stands where the previous physics step left it: the camera trails by a
        // step. Paused, it stays a step behind, so the view does not move either.
        const btVector3& offset = gameState.player->cameraOffset;
        gameState.camera->follow(gameState.player->characterPosition(),
                                 glm::vec3(offset.x(), offset.y(), offset.z()));
        gameState.powerUps->descend(dt);
        if (!gameState.plants->fieldFull())
            gameState.plants->grow(dt);
        gameState.player->updateAnimation(dt);
    }
    pollKeyboard();
    if (playing)
        gameState.player->updateMovement(dt);
    if (gameState.sound)
        gameState.sound->follow(gameState.paused, gameState.muted);
    // Rebuilt paused or not: the switches, the zoom and the window's shape change the view.
    gameState.viewFrustum->update(*gameState.camera);
}
