#include "support/GameFixture.h"

#include "support/Files.h"

#include "app/GameFrameSteps.h"
#include "app/GameState.h"
#include "app/Input.h"
#include "app/KeyReader.h"
#include "app/SceneAssembly.h"
#include "app/Shutdown.h"
#include "text/Hud.h"
#include "world/Camera.h"
#include "world/Player.h"
#include "world/Random.h"

#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

int keyStates[GLFW_KEY_LAST + 1];
// Units a second with W held.
constexpr float walkSpeed = 5.0f;
double cursorX = 0.0;
double cursorY = 0.0;
bool focused = true;

int scriptedKey(GLFWwindow*, int key)
{
    return keyStates[key];
}

void scriptedCursor(GLFWwindow*, double* x, double* y)
{
    *x = cursorX;
    *y = cursorY;
}

bool scriptedFocus(GLFWwindow*)
{
    return focused;
}

void centreCursor()
{
    const CursorCentre centre = cursorCentre(gameState.windowWidth, gameState.windowHeight);
    cursorX = centre.x;
    cursorY = centre.y;
}

}

OutputCapture::OutputCapture()
{
    std::fflush(stdout);
    path = "/tmp/verdaxis-gametest-XXXXXX";
    const int file = mkstemp(path.data());
    if (file < 0)
        throw std::runtime_error("mkstemp failed");
    savedOutput = dup(STDOUT_FILENO);
    dup2(file, STDOUT_FILENO);
    close(file);
}

OutputCapture::~OutputCapture()
{
    const std::string captured = text();
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
    unlink(path.c_str());
    // The test runner's own messages went to the file too: hand everything on, in order.
    std::fputs(captured.c_str(), stdout);
    std::fflush(stdout);
}

std::string OutputCapture::text() const
{
    std::fflush(stdout);
    return readFile(path);
}

void GameTest::SetUpTestSuite()
{
    // No sound card on a test machine: SDL mixes into nothing, but every sound still plays.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    GlTest::SetUpTestSuite();
}

void GameTest::SetUp()
{
    GlTest::SetUp();
    resetRandom();
    for (int& state : keyStates)
        state = GLFW_RELEASE;
    centreCursor();
    focused = true;
    setKeyReader(scriptedKey);
    setCursorReader(scriptedCursor);
    setFocusReader(scriptedFocus);

    capture = new OutputCapture();
    loop = new FrameLoop(gameState, gameFrameSteps());
    now = 0.0;
    loop->start(now);
    assembleScene();
}

void GameTest::TearDown()
{
    // Releases nothing twice: a test that shut the game down itself left only nulls and zeros.
    shutdown();
    delete loop;
    loop = nullptr;
    delete capture;
    capture = nullptr;
    setKeyReader(nullptr);
    setCursorReader(nullptr);
    setFocusReader(nullptr);
}

void GameTest::runFrame()
{
    now += frameStep;
    EXPECT_FALSE(loop->runFrame(now)) << "Escape is never scripted";
    // The mouse-look step put the real cursor back at the centre; the script follows it.
    centreCursor();
}

void GameTest::runFrames(int count)
{
    for (int frame = 0; frame < count; ++frame)
        runFrame();
}

void GameTest::hold(int key)
{
    if (keyStates[key] == GLFW_PRESS)
        return;
    keyStates[key] = GLFW_PRESS;
    onKey(gameState.window, key, 0, GLFW_PRESS, 0);
}

void GameTest::release(int key)
{
    if (keyStates[key] == GLFW_RELEASE)
        return;
    keyStates[key] = GLFW_RELEASE;
    onKey(gameState.window, key, 0, GLFW_RELEASE, 0);
}

void GameTest::tap(int key)
{
    onKey(gameState.window, key, 0, GLFW_PRESS, 0);
    onKey(gameState.window, key, 0, GLFW_RELEASE, 0);
}

void GameTest::setFocus(bool hasFocus)
{
    focused = hasFocus;
}

void GameTest::releaseAll()
{
    for (int key = 0; key <= GLFW_KEY_LAST; ++key)
        release(key);
}

void GameTest::moveCursor(double x, double y)
{
    cursorX = x;
    cursorY = y;
}

glm::vec3 GameTest::playerPosition() const
{
    return gameState.player->characterPosition();
}

bool GameTest::walkTo(float x, float z, float tolerance, int maximumFrames)
{
    const glm::vec2 target(x, z);
    glm::vec2 lastCheck(playerPosition().x, playerPosition().z);
    const auto steer = [this](int key, bool wanted) { wanted ? hold(key) : release(key); };
    // Keys act for whole frames: at a low frame rate one frame walks further than `tolerance`,
    // and a player then settles for being within half a frame's walk.
    const float reach = std::max(tolerance, 0.5f * walkSpeed * static_cast<float>(frameStep));
    for (int frame = 0; frame < maximumFrames; ++frame) {
        const glm::vec2 here(playerPosition().x, playerPosition().z);
        const glm::vec2 delta = target - here;
        if (glm::length(delta) < reach) {
            releaseAll();
            return true;
        }
        // The player faces -Z as long as the mouse stays still: W walks towards -Z, D towards +X.
        const float deadZone = reach * 0.5f;
        steer(GLFW_KEY_W, delta.y < -deadZone);
        steer(GLFW_KEY_S, delta.y > deadZone);
        steer(GLFW_KEY_A, delta.x < -deadZone);
        steer(GLFW_KEY_D, delta.x > deadZone);
        // Blocked: jump onto whatever is in the way.
        const bool stuck = frame % 10 == 9 && glm::length(here - lastCheck) < 0.2f;
        steer(GLFW_KEY_SPACE, stuck);
        if (frame % 10 == 9)
            lastCheck = here;
        runFrame();
    }
    releaseAll();
    return false;
}

std::string hudLine(const std::string& prefix)
{
    const HudLines hud = Hud::compose();
    for (int index = 0; index < hud.count; ++index) {
        const std::string text = hud.lines[static_cast<std::size_t>(index)].text;
        if (text.rfind(prefix, 0) == 0)
            return text;
    }
    return {};
}
