#include "app/Window.h"

#include "app/Fatal.h"
#include "app/GameState.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <string>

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
}
