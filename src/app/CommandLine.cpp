/*
 * Reads the window settings from the arguments and strips out the demo flag.
 */
#include "app/CommandLine.h"

#include "app/GameState.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

void parseCommandLine(int argc, const char* const* argv, GameState& state)
{
    // Four values after the program name are required. For "game 800 600", argc - 1 is 2, so the
    // defaults stay. Arguments beyond the fourth are ignored.
    if (argc - 1 < 4) {
        std::cerr << "You can enter 4 valid arguments to set window properties: width height fullscreen(0|1) refreshrate "
                  << std::endl;
        std::cerr << "Default Example: Verdaxis.exe 1024 768 0 60 \n" << std::endl;
        return;
    }
    // atoi returns 0 for text that is not a number, and that 0 is stored as given.
    state.windowWidth = std::atoi(argv[1]);
    state.windowHeight = std::atoi(argv[2]);
    state.refreshRate = std::atoi(argv[4]);
    // Any non-zero value, such as 2, selects fullscreen.
    state.fullscreen = std::atoi(argv[3]) != 0;

    std::cout << (state.fullscreen ? "window mode: fullscreen " : "window mode: window ") << std::endl;
    std::cout << "window with: " << state.windowWidth << std::endl;
    std::cout << "window height: " << state.windowHeight << std::endl;
    std::cout << "refresh rate: " << state.refreshRate << std::endl;
}

bool takeDemoFlag(int& argc, char** argv)
{
    // Starts at 1, so argv[0] always stays in place.
    int kept = 1;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--demo") != 0)
            argv[kept++] = argv[index];
    }
    // Any removed "--demo" leaves kept below argc. For "game --demo 800", kept is 2 and argc was
    // 3.
    const bool found = kept < argc;
    argc = kept;
    return found;
}
