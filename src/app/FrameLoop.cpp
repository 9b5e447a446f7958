#include "app/FrameLoop.h"

#include "app/GameState.h"
#include "app/KeyReader.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr double tenthPeriod = 0.1;
constexpr double secondPeriod = 1.0;
// A stall (a dragged window, a busy machine) counts as this much play and no more, so the
// character never takes one huge step through the ground or a wall.
constexpr double longestFrame = 0.25;
}

FrameLoop::FrameLoop(GameState& loopState, const FrameSteps& frameSteps)
    : state(loopState)
    , steps(frameSteps)
{
}

void FrameLoop::start(double now)
{
    lastTime = now;
    secondAccumulator = 0.0;
    titleAccumulator = 0.0;
    frameCount = 0.0;
    tenthAccumulator = 0.0;
}

bool FrameLoop::runFrame(double now)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const double elapsed = now - lastTime;
    lastTime = now;
    frameCount += 1.0;
    // Paused, the frame takes no time of play: the game's cadences and the physics stand still,
    // while the title goes on counting the frames drawn.
    const bool playing = !state.paused;
    const double played = playing ? elapsed : 0.0;
    state.deltaTime = std::min(played, longestFrame);

    // The cadences take the clock's time, not the quarter second a stall is cut to, so the frame
    // count stays a count per real second.
    tenthAccumulator += played;
    secondAccumulator += played;
    titleAccumulator += elapsed;
    // The cadences reset to zero rather than subtracting the period: time beyond the threshold
    // is dropped, so the frame count is frames per interval of at least a second. Never paused,
    // the game's second and the title's fire on the same frames.
    if (tenthAccumulator >= tenthPeriod) {
        steps.tenthCadence();
        tenthAccumulator = 0.0;
    }
    if (secondAccumulator >= secondPeriod) {
        steps.secondCadence();
        secondAccumulator = 0.0;
    }
    if (titleAccumulator >= secondPeriod) {
        showFrameCount();
        titleAccumulator = 0.0;
        frameCount = 0.0;
    }

    // Read before this frame's event polling, acted on only once the frame is complete.
    const bool escapePressed = readKey(GLFW_KEY_ESCAPE) != GLFW_RELEASE;
    steps.update();
    if (playing)
        stepPhysics();
    steps.render();
    steps.drawHud();

    glfwSwapBuffers(state.window);
    reportGlError();
    return escapePressed;
}

void FrameLoop::run(double (*clock)())
{
    while (!glfwWindowShouldClose(state.window)) {
        if (runFrame(clock()))
            break;
    }
}

void FrameLoop::stepPhysics()
{
    state.physicsAccumulator += state.deltaTime;
    // Compared with zero, not with a fixed step: the world takes the whole frame time on every
    // frame, cut into steps of at most a sixtieth of a second.
    if (state.physicsAccumulator < 0.0)
        return;
    steps.stepPhysics(static_cast<float>(state.physicsAccumulator));
    state.physicsAccumulator = 0.0;
}

void FrameLoop::showFrameCount()
{
    // Formatted into fixed buffers: a short fpsText stays in the string's own storage, so the
    // cadence allocates nothing.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(frameCount));
    state.fpsText = digits;
    char title[48];
    std::snprintf(title, sizeof title, "Verdaxis | FPS: %s", digits);
    glfwSetWindowTitle(state.window, title);
}

const char* glErrorLine(unsigned error)
{
    switch (error) {
    case GL_NO_ERROR:
        return nullptr;
    case GL_INVALID_ENUM:
        return "GL: enum argument out of range.";
    case GL_INVALID_VALUE:
        return "GL: Numeric argument out of range.";
    case GL_INVALID_OPERATION:
        return "GL: Operation illegal in current state.";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL: Framebuffer object is not complete.";
    case GL_OUT_OF_MEMORY:
        return "GL: Not enough memory left to execute command.";
    default:
        return "GL: Unknown error.";
    }
}

void reportGlError()
{
    const char* line = glErrorLine(glGetError());
    if (!line)
        return;
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}
