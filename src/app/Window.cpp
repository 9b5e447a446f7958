#include "app/Window.h"

#include "app/Fatal.h"
#include "app/GameState.h"
#include "text/Text.h"
#include "world/Camera.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <string>

namespace {

// Where F11 puts a game that started full screen: its requested size, centred on the monitor.
void centreWindowedPlacement(GameState& state, GLFWmonitor* monitor)
{
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    state.windowed = {std::max(0, (mode->width - state.windowWidth) / 2),
                      std::max(0, (mode->height - state.windowHeight) / 2), state.windowWidth, state.windowHeight};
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

    GLFWmonitor* monitor = state.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    state.window = glfwCreateWindow(state.windowWidth, state.windowHeight, "Verdaxis", monitor, nullptr);
    if (!state.window) {
        glfwTerminate();
        fatalError("Failed to open window\n");
    }
    glfwMakeContextCurrent(state.window);

    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result != GLEW_OK) {
        const auto* reason = reinterpret_cast<const char*>(glewGetErrorString(result));
        fatalError(std::string("Failed to initialize glew\n") + reason);
    }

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
