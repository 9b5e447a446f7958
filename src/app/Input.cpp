#include "app/Input.h"

#include "app/GameState.h"
#include "app/KeyReader.h"
#include "app/Round.h"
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

struct Toggle {
    int key;
    bool GameState::*value;
    bool GameState::*latch;
};

// In the order the polling pass checks them: the display switches, then pause and mute.
constexpr Toggle toggles[] = {
    {GLFW_KEY_F2, &GameState::showFps, &GameState::f2Latch},
    {GLFW_KEY_F3, &GameState::wireframe, &GameState::f3Latch},
    {GLFW_KEY_F7, &GameState::showConfig, &GameState::f7Latch},
    {GLFW_KEY_F8, &GameState::frustumCulling, &GameState::f8Latch},
    {GLFW_KEY_F9, &GameState::transparency, &GameState::f9Latch},
    {GLFW_KEY_P, &GameState::paused, &GameState::pLatch},
    {GLFW_KEY_M, &GameState::muted, &GameState::mLatch},
};

const Toggle* toggleFor(int key)
{
    for (const Toggle& toggle : toggles) {
        if (toggle.key == key)
            return &toggle;
    }
    return nullptr;
}

// The latch of a key that acts once per press, or nullptr for any other key.
bool* latchFor(int key)
{
    if (key == GLFW_KEY_ENTER)
        return &gameState.enterLatch;
    const Toggle* toggle = toggleFor(key);
    return toggle ? &(gameState.*toggle->latch) : nullptr;
}

// True on the first polled frame a key is pressed; the latch keeps a held key from acting
// again until it has been seen up or pressed anew.
bool pressedAnew(int key, bool& latch)
{
    if (readKey(key) != GLFW_PRESS) {
        latch = false;
        return false;
    }
    const bool anew = !latch;
    latch = true;
    return anew;
}

void pollToggle(const Toggle& toggle)
{
    if (pressedAnew(toggle.key, gameState.*toggle.latch))
        gameState.*toggle.value = !(gameState.*toggle.value);
}

// Keys whose tap, pressed and released between two frames, still acts once, as if held for one
// frame. Walking, swinging and the warp act only while a frame sees the key held.
bool tapCounts(int key)
{
    return latchFor(key) || key == GLFW_KEY_SPACE || key == GLFW_KEY_ESCAPE;
}

// The next polling pass sees the press even if the key is up again by then, and takes it as a
// new press even if no pass saw the key up since the last one.
void notePress(int key)
{
    if (!tapCounts(key))
        return;
    latchKeyPress(key);
    if (bool* latch = latchFor(key))
        *latch = false;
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
    // Paused, the keys of play do nothing. They are still read, so that a tap of Space while
    // paused is used up here rather than jumping once play resumes.
    const bool playing = !gameState.paused;
    if (held(GLFW_KEY_F) && playing)
        swingLightsaber(player);
    if (held(GLFW_KEY_W) && playing)
        player.moveForward = true;
    if (held(GLFW_KEY_A) && playing)
        player.moveLeft = true;
    if (held(GLFW_KEY_S) && playing)
        player.moveBackward = true;
    if (held(GLFW_KEY_D) && playing)
        player.moveRight = true;
    if (held(GLFW_KEY_R) && playing)
        player.controller->warp(btVector3(0.0f, 3.0f, 0.0f));
    if (held(GLFW_KEY_SPACE) && playing)
        player.jump();
    if (pressedAnew(GLFW_KEY_ENTER, gameState.enterLatch) && playing && gameState.plants->fieldFull())
        startNewRound();

    const bool culling = gameState.frustumCulling;
    for (const Toggle& toggle : toggles)
        pollToggle(toggle);
    if (gameState.frustumCulling != culling)
        gameState.viewFrustum->enabled = gameState.frustumCulling;
}

void onKey(GLFWwindow*, int key, int, int action, int)
{
    // Acted on as the press arrives, so a tap between two frames counts; a held key repeats
    // nothing.
    if (key == GLFW_KEY_F11 && action == GLFW_PRESS) {
        toggleFullscreen(gameState);
        return;
    }
    if (action == GLFW_PRESS)
        notePress(key);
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
    // Without the focus GLFW leaves the pointer where it is, so its offset would turn the view
    // again on every frame. A player who looks away finds the game paused on return; a window
    // that has not had the focus yet (a window manager slow to hand it over) does not start
    // paused.
    const bool focused = readFocus();
    if (gameState.hadFocus && !focused)
        gameState.paused = true;
    gameState.hadFocus = focused;
    // While paused the pointer roams freely; looking resumes from wherever it is then.
    if (!focused || gameState.paused) {
        gameState.lookPaused = true;
        return;
    }
    const CursorCentre centre = cursorCentre(gameState.windowWidth, gameState.windowHeight);
    if (gameState.lookPaused) {
        // The pointer came back from wherever the player took it: a new starting point, not a turn.
        gameState.lookPaused = false;
        glfwSetCursorPos(gameState.window, centre.x, centre.y);
        return;
    }
    double x = 0.0;
    double y = 0.0;
    readCursor(&x, &y);
    const double offsetX = x - centre.x;
    gameState.camera->look(offsetX, y - centre.y);
    gameState.player->turn(offsetX);
    glfwSetCursorPos(gameState.window, centre.x, centre.y);
}
