#include "app/CommandLine.h"
#include "app/DemoPlayer.h"
#include "app/FrameLoop.h"
#include "app/GameFrameSteps.h"
#include "app/GameState.h"
#include "app/SceneAssembly.h"
#include "app/Shutdown.h"
#include "app/Window.h"

#include <GLFW/glfw3.h>

int main(int argc, char** argv)
{
    const bool demo = takeDemoFlag(argc, argv);
    parseCommandLine(argc, argv, gameState);
    openWindow(gameState);

    FrameLoop loop(gameState, gameFrameSteps());
    // The clock is read before assembly, so the first frame's duration includes all of it.
    loop.start(glfwGetTime());
    assembleScene();
    if (demo) {
        DemoPlayer player;
        player.run(loop, glfwGetTime);
    } else {
        loop.run(glfwGetTime);
    }

    shutdown();
    glfwTerminate();
    return 0;
}
