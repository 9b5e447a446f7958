#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Runs a program (by default the real verdaxis binary from the build folder) as a child
// process with its output captured, and drives its window through xdotool.
struct ProcessOptions {
    std::vector<std::string> arguments;
    std::string workingDirectory = VERDAXIS_RUN_DIR;
    // Environment entries to set, as "NAME=value"; names listed in `unset` are removed.
    std::vector<std::string> environment;
    std::vector<std::string> unset;
    // A file descriptor to use as standard input; -1 gives /dev/null.
    int standardInput = -1;
    std::string program = VERDAXIS_BINARY;
};

class GameProcess {
public:
    explicit GameProcess(const ProcessOptions& options);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The exit code once the process ended, or nothing if it is still running after
    // `timeout` (it is then left running).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // Whether the process still runs. A game whose display refused its connection is started
    // again, up to three times, and counts as running.
    bool running();

    std::string standardOutput() const;
    std::string standardError() const;

    // The X window id of the process's window, once it is mapped, or empty after `timeout` or
    // when the process ended without one.
    std::string waitForWindow(std::chrono::milliseconds timeout);
    std::string windowTitle(const std::string& windowId) const;
    // Focuses the window and holds a key down until keyUp. Polling games need a held key: a press
    // and a release delivered in one event poll leave the key up.
    void keyDown(const std::string& windowId, const std::string& key) const;
    void keyUp(const std::string& key) const;
    // Focuses the window and taps a key as a quick finger does: press and release about 12 ms
    // apart, which usually falls between two of the game's frames.
    void tap(const std::string& windowId, const std::string& key) const;
    // Holds a key down until the process exits (or `timeout` passes) and returns its exit code.
    // A frame can take seconds (the driver compiles programs on first use), so a fixed-length
    // press could fall between two event polls and never be seen.
    std::optional<int> holdKeyUntilExit(const std::string& windowId, const std::string& key,
                                        std::chrono::milliseconds timeout);
    // Waits until the window title starts with `prefix`; returns the last title seen.
    std::string waitForTitlePrefix(const std::string& windowId, const std::string& prefix,
                                   std::chrono::milliseconds timeout) const;

    pid_t pid() const { return child; }

private:
    void start();

    ProcessOptions options;
    pid_t child = -1;
    std::optional<int> exitCode;
    int displayRetries = 0;
    std::string outputPath;
    std::string errorPath;
};

// Counts how often a window's title is set, from the moment it is made. The game sets its title
// once a second from inside a frame, so each count proves another frame ran, even when the text
// stays the same.
class TitleWatch {
public:
    explicit TitleWatch(const std::string& windowId);
    ~TitleWatch();
    TitleWatch(const TitleWatch&) = delete;
    TitleWatch& operator=(const TitleWatch&) = delete;

    // Waits until the title has been set `count` more times after this call; answers whether
    // that happened before `timeout`. Counted from the call, not from the last wait, since sets
    // made while a test was busy elsewhere prove nothing about a key it sent since. The frame loop
    // sets the title at the top of a frame, once a second: the second set proves a whole frame
    // began after the call.
    bool waitForMoreSets(int count, std::chrono::milliseconds timeout);

private:
    int setsSoFar() const;

    pid_t spy = -1;
    std::string path;
};

// Runs a command without a shell and returns its standard output.
std::string runCommand(const std::vector<std::string>& argv);
