#include "app/FrameUpdate.h"

#include <GLFW/glfw3.h>

void updateFrame()
{
    // Key and scroll callbacks run in here, so a release reported this frame is applied
    // before this frame's keyboard polling.
    glfwPollEvents();
}
