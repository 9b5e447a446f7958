#include "app/Window.h"

#include "app/GameState.h"
#include "base/Fatal.h"
#include "text/Text.h"
#include "world/Camera.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// X keeps window sizes in 16 bits: a larger one is cut to another size without a word.
constexpr int largestXWindowSide = 65535;

// The commonest colour of the pink-planet sky faces (a deep magenta), so the loading window
// already looks like the sky that the first frame draws over it.
constexpr float skyRed = 0.32f;
constexpr float skyGreen = 0.12f;
constexpr float skyBlue = 0.29f;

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


// Where F11 puts a game that started full screen: its requested size, centred on the monitor.
void centreWindowedPlacement(GameState& state, GLFWmonitor* monitor)
{
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    state.windowed = {std::max(0, (mode->width - state.windowWidth) / 2),
                      std::max(0, (mode->height - state.windowHeight) / 2), state.windowWidth, state.windowHeight};
}

// Until the first frame, a window shows whatever the X server had under it. The clear colour
// goes back to OpenGL's black afterwards: the frame loop's clears rely on it.
void showFirstPicture(GLFWwindow* window)
{
    glClearColor(skyRed, skyGreen, skyBlue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void onWindowSize(GLFWwindow* window, int width, int height)
{
    gameState.windowWidth = width;
    gameState.windowHeight = height;
    // Mouse look measures from the centre: a pointer left at the old one would turn the view.
    if (glfwGetWindowAttrib(window, GLFW_FOCUSED) != GLFW_TRUE)
        return;
    const CursorCentre centre = cursorCentre(width, height);
    glfwSetCursorPos(window, centre.x, centre.y);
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
    showFirstPicture(state.window);

    if (monitor)
        centreWindowedPlacement(state, monitor);
    // Full screen takes the monitor's mode nearest the request, which need not be the request.
    glfwGetWindowSize(state.window, &state.windowWidth, &state.windowHeight);
    glfwGetFramebufferSize(state.window, &state.framebufferWidth, &state.framebufferHeight);
}

void followWindowSize()
{
    glfwSetWindowSizeCallback(gameState.window, onWindowSize);
    glfwSetFramebufferSizeCallback(gameState.window, onFramebufferSize);
}

void onFramebufferSize(GLFWwindow*, int width, int height)
{
    gameState.framebufferWidth = width;
    gameState.framebufferHeight = height;
    if (width <= 0 || height <= 0)
        return;
    gameState.camera->aspectRatio = static_cast<float>(width) / static_cast<float>(height);
    gameState.text->resize(width, height);
}

void toggleFullscreen(GameState& state)
{
    if (glfwGetWindowMonitor(state.window)) {
        const GameState::Placement windowed = state.windowed;
        glfwSetWindowMonitor(state.window, nullptr, windowed.x, windowed.y, windowed.width, windowed.height,
                             GLFW_DONT_CARE);
        state.fullscreen = false;
        // The size event comes with a later event poll, after the next mouse-look step, which
        // would measure the pointer from the old centre.
        onWindowSize(state.window, windowed.width, windowed.height);
        return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor)
        return;
    GameState::Placement& windowed = state.windowed;
    glfwGetWindowPos(state.window, &windowed.x, &windowed.y);
    glfwGetWindowSize(state.window, &windowed.width, &windowed.height);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    glfwSetWindowMonitor(state.window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    state.fullscreen = true;
    onWindowSize(state.window, mode->width, mode->height);
}
