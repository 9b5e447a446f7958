#include "support/GlContext.h"

#include "app/GameState.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace {
GLFWwindow* sharedWindow = nullptr;
}

void GlTest::SetUpTestSuite()
{
    if (sharedWindow)
        return;
    ASSERT_TRUE(glfwInit()) << "no X display: run the tests under xvfb-run";
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    sharedWindow = glfwCreateWindow(1024, 768, "Verdaxis test", nullptr, nullptr);
    ASSERT_NE(sharedWindow, nullptr);
    glfwMakeContextCurrent(sharedWindow);
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    // GLEW's loader can leave an invalid-enum behind on core contexts.
    drainGlErrors();
}

GLFWwindow* GlTest::window()
{
    return sharedWindow;
}

void GlTest::SetUp()
{
    ASSERT_NE(sharedWindow, nullptr);
    gameState = GameState{};
    gameState.window = sharedWindow;
    drainGlErrors();
}

void drainGlErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}
