#include "support/GlContext.h"

#include "app/GameState.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <string>
#include <thread>

namespace {
GLFWwindow* sharedWindow = nullptr;
std::string contextError;

void recordGlfwError(int, const char* description)
{
    contextError = description;
}

bool openHiddenWindow()
{
    if (!glfwInit())
        return false;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    sharedWindow = glfwCreateWindow(1024, 768, "Verdaxis test", nullptr, nullptr);
    if (!sharedWindow) {
        glfwTerminate();
        return false;
    }
    glfwMakeContextCurrent(sharedWindow);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        contextError = "GLEW could not be initialised";
        glfwDestroyWindow(sharedWindow);
        sharedWindow = nullptr;
        glfwTerminate();
        return false;
    }
    // GLEW's loader can leave an invalid-enum behind on core contexts.
    drainGlErrors();
    return true;
}
}

// Never asserts: a failure here would make GoogleTest skip the suite silently. SetUp fails
// each test instead, with the reason. A display busy with other test processes can refuse a
// connection for a moment, so the window is tried a few times.
void GlTest::SetUpTestSuite()
{
    if (sharedWindow)
        return;
    glfwSetErrorCallback(recordGlfwError);
    for (int attempt = 0; attempt < 5 && !openHiddenWindow(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

GLFWwindow* GlTest::window()
{
    return sharedWindow;
}

void GlTest::SetUp()
{
    ASSERT_NE(sharedWindow, nullptr) << "no GL context (" << contextError << "): run the tests under xvfb-run";
    gameState = GameState{};
    gameState.window = sharedWindow;
    drainGlErrors();
}

void drainGlErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}
