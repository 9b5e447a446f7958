#pragma once

#include <gtest/gtest.h>

struct GLFWwindow;

// A fixture for tests against the real driver: one hidden window with an OpenGL 3.3 core
// context per test process, current on the test thread, GLEW initialised, and registered as
// gameState.window so game code finds it.
class GlTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static GLFWwindow* window();

protected:
    void SetUp() override;
};

// Draws nothing: clears pending GL errors so a test sees only the ones it causes.
void drainGlErrors();
