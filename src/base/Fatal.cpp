#include "base/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

void waitForKeyPress()
{
    if (!isatty(STDIN_FILENO))
        return;
    std::fputs("Press any key to continue . . .", stdout);
    std::fflush(stdout);

    termios saved{};
    const bool haveTermios = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTermios) {
        // One key, without waiting for Enter and without echoing it.
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    char key = 0;
    [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &key, 1);
    if (haveTermios)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void fatalError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    waitForKeyPress();
    // _Exit: a fatal start-up path releases nothing, not even through static destructors.
    std::_Exit(1);
}
