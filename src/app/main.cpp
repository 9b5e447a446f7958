#include "app/CommandLine.h"
#include "app/FrameLoop.h"
#include "app/GameState.h"
#include "app/Window.h"

#include <GLFW/glfw3.h>

int main(int argc, char** argv)
{
    parseCommandLine(argc, argv, gameState);
    openWindow(gameState);

    FrameLoop loop(gameState);
    loop.start(glfwGetTime());
    loop.run(glfwGetTime);

    glfwTerminate();
    return 0;
}
