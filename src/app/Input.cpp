#include "app/Input.h"

#include "app/GameState.h"
#include "app/KeyReader.h"
#include "app/Window.h"
#include "audio/Sound.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/ViewFrustum.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <GLFW/glfw3.h>

#include <cstdio>

namespace {

bool held(int key)
{
    return readKey(key) != GLFW_RELEASE;
}

// Inverts `value` on the first polled frame a key is pressed; the latch keeps a held key from
// toggling again until it has been seen up.
void toggle(int key, bool& value, bool& latch)
{
    if (readKey(key) != GLFW_PRESS) {
        latch = false;
        return;
    }
    if (!latch)
        value = !value;
    latch = true;
}

void swingLightsaber(Player& player)
{
    player.swinging = true;
    if (gameState.sound)
        gameState.sound->playClash();
    if (!player.charged)
        return;
    const glm::vec3 position = player.characterPosition();
    if (!gameState.plants->disintegrate(position.x, position.y, position.z))
        return;
    player.charged = false;
    std::puts(" destroyed plant ");
    std::fflush(stdout);
}

}

void pollKeyboard()
{
    Player& player = *gameState.player;
    if (held(GLFW_KEY_F))
        swingLightsaber(player);
    if (held(GLFW_KEY_W))
        player.moveForward = true;
    if (held(GLFW_KEY_A))
        player.moveLeft = true;
    if (held(GLFW_KEY_S))
        player.moveBackward = true;
    if (held(GLFW_KEY_D))
        player.moveRight = true;
    if (held(GLFW_KEY_R))
        player.controller->warp(btVector3(0.0f, 3.0f, 0.0f));
    if (held(GLFW_KEY_SPACE))
        player.jump();

    toggle(GLFW_KEY_F2, gameState.showFps, gameState.f2Latch);
    toggle(GLFW_KEY_F3, gameState.wireframe, gameState.f3Latch);
    toggle(GLFW_KEY_F7, gameState.showConfig, gameState.f7Latch);
    const bool culling = gameState.frustumCulling;
    toggle(GLFW_KEY_F8, gameState.frustumCulling, gameState.f8Latch);
    if (gameState.frustumCulling != culling)
        gameState.viewFrustum->enabled = gameState.frustumCulling;
    toggle(GLFW_KEY_F9, gameState.transparency, gameState.f9Latch);
}

void onKey(GLFWwindow*, int key, int, int action, int)
{
    // Acted on as the press arrives, so a tap between two frames counts; a held key repeats
    // nothing.
    if (key == GLFW_KEY_F11 && action == GLFW_PRESS) {
        toggleFullscreen(gameState);
        return;
    }
    if (action != GLFW_RELEASE)
        return;
    Player& player = *gameState.player;
    switch (key) {
    case GLFW_KEY_W:
        player.moveForward = false;
        break;
    case GLFW_KEY_S:
        player.moveBackward = false;
        break;
    case GLFW_KEY_D:
        player.moveRight = false;
        break;
    case GLFW_KEY_A:
        player.moveLeft = false;
        break;
    case GLFW_KEY_F:
        player.swinging = false;
        break;
    default:
        break;
    }
}

void onScroll(GLFWwindow*, double, double verticalOffset)
{
    gameState.camera->zoom(verticalOffset);
}

void mouseLook()
{
    double x = 0.0;
    double y = 0.0;
    readCursor(&x, &y);
    const CursorCentre centre = cursorCentre(gameState.windowWidth, gameState.windowHeight);
    const double offsetX = x - centre.x;
    gameState.camera->look(offsetX, y - centre.y);
    gameState.player->turn(offsetX);
    glfwSetCursorPos(gameState.window, centre.x, centre.y);
}
