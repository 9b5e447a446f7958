#include "app/Window.h"

#include "app/Fatal.h"
#include "app/GameState.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// X keeps window sizes in 16 bits: a larger one is cut to another size without a word.
constexpr int largestXWindowSide = 65535;

struct WindowSize {
    int width;
    int height;

    bool operator==(const WindowSize&) const = default;
};

[[noreturn]] void failToOpenWindow()
{
    glfwTerminate();
    fatalError("Failed to open window\n");
}

// A window is made no larger than the screen and grown once the driver's limits are known:
// made at once, a size the driver cannot render could take gigabytes of buffers before the
// driver can even be asked. Full screen takes the monitor mode nearest the request instead.
WindowSize creationSize(const GameState& state)
{
    const WindowSize size{std::min(state.windowWidth, largestXWindowSide),
                          std::min(state.windowHeight, largestXWindowSide)};
    GLFWmonitor* primary = glfwGetPrimaryMonitor();
    const GLFWvidmode* screen = primary ? glfwGetVideoMode(primary) : nullptr;
    if (state.fullscreen || !screen)
        return size;
    return {std::min(size.width, screen->width), std::min(size.height, screen->height)};
}

// The largest part of the requested size that X allows and the driver renders to: the
// off-screen targets are textures of the window's size, and the viewport covers it.
WindowSize renderableSize(const GameState& state)
{
    GLint textureSide = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return {std::min({state.windowWidth, largestXWindowSide, textureSide, viewport[0]}),
            std::min({state.windowHeight, largestXWindowSide, textureSide, viewport[1]})};
}

void fitWindowToDriver(GameState& state, WindowSize created)
{
    const WindowSize fitting = renderableSize(state);
    if (fitting != WindowSize{state.windowWidth, state.windowHeight}) {
        state.windowWidth = fitting.width;
        state.windowHeight = fitting.height;
        std::printf("window size limited to %d x %d, the largest this system can render\n", fitting.width,
                    fitting.height);
        std::fflush(stdout);
    }
    if (!state.fullscreen && fitting != created)
        glfwSetWindowSize(state.window, fitting.width, fitting.height);
}

}

void openWindow(GameState& state)
{
    if (!glfwInit())
        fatalError("Failed to init glfw\n");

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_REFRESH_RATE, state.refreshRate);

    // GLFW stops the program on a negative size instead of failing.
    if (state.windowWidth <= 0 || state.windowHeight <= 0)
        failToOpenWindow();
    GLFWmonitor* monitor = state.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    const WindowSize created = creationSize(state);
    state.window = glfwCreateWindow(created.width, created.height, "Verdaxis", monitor, nullptr);
    if (!state.window)
        failToOpenWindow();
    glfwMakeContextCurrent(state.window);

    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result != GLEW_OK) {
        const auto* reason = reinterpret_cast<const char*>(glewGetErrorString(result));
        fatalError(std::string("Failed to initialize glew\n") + reason);
    }
    fitWindowToDriver(state, created);
}
