#pragma once

#include <string_view>

// The one way out for start-up failures: the text goes to standard output as given (the
// caller supplies its line ends), then the player gets a chance to read it before the
// console closes, then the process ends with exit code 1. Nothing is released first.
[[noreturn]] void fatalError(std::string_view text);

// Waits for one key press on the terminal. Does nothing when standard input is not a
// terminal, so a launcher, a pipe or CI never hangs here.
void waitForKeyPress();
