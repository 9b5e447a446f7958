#pragma once

struct GameState;

// Reads width, height, fullscreen and refresh rate from the command line into `state` when at
// least four arguments are given (atoi semantics, no range check) and reports them on standard
// output; otherwise keeps the defaults and prints the usage text on standard error.
void parseCommandLine(int argc, const char* const* argv, GameState& state);

// Takes every "--demo" out of the arguments, so that the rest read exactly as they would
// without it. Answers whether there was one.
bool takeDemoFlag(int& argc, char** argv);
