/*
 * Starts a program as a child with posix_spawn, sending its standard output and error to scratch
 * files, and lets a test poll it for exit and drive its window through short xdotool commands.
 * running() is the one place that reaps the child and caches its exit code, so waitForExit and
 * waitForWindow never see a restart after a failed display connection. TitleWatch keeps xprop
 * running on a window and counts title sets by the lines it writes to its own file.
 */
#include "support/GameProcess.h"

#include "support/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// The pointers alias the strings' own buffers, so `strings` must outlive the result and not
// reallocate; the trailing null ends the list as posix_spawn's argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Copies this process's environment, dropping each entry whose name is listed in `unset` or given
// anew in `environment`, then appends the new entries: with DISPLAY=:0 inherited and DISPLAY=:99
// requested, only DISPLAY=:99 reaches the child.
std::vector<std::string> buildEnvironment(const ProcessOptions& options)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool dropped = false;
        for (const auto& u : options.unset)
            dropped = dropped || u == name;
        for (const auto& e : options.environment)
            dropped = dropped || e.substr(0, e.find('=')) == name;
        if (!dropped)
            result.push_back(text);
    }
    for (const auto& e : options.environment)
        result.push_back(e);
    return result;
}

// mkstemp creates the file under a unique name; the descriptor is closed at once and only the path
// is kept, so later opens without O_CREAT find the file already there.
std::string scratchFile(const char* stem)
{
    std::string pattern = std::string("/tmp/verdaxis-") + stem + "-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    return pattern;
}

}

GameProcess::GameProcess(const ProcessOptions& processOptions)
    : options(processOptions)
    , outputPath(scratchFile("out"))
    , errorPath(scratchFile("err"))
{
    start();
}

void GameProcess::start()
{
    // Cleared so that running() polls the new child instead of answering with the code of the run
    // it replaced.
    exitCode.reset();
    std::vector<std::string> argv{options.program};
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> env = buildEnvironment(options);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.standardInput >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.standardInput, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // O_TRUNC empties what an earlier start wrote, so a restarted game's output is read on its
    // own.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    auto args = pointers(argv);
    auto envp = pointers(env);
    const int result = posix_spawn(&child, options.program.c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        throw std::runtime_error("cannot start " + options.program);
}

GameProcess::~GameProcess()
{
    // Killed and reaped only while still running, so no child is left behind as a zombie.
    if (running()) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    unlink(outputPath.c_str());
    unlink(errorPath.c_str());
}

bool GameProcess::running()
{
    if (exitCode)
        return false;
    int status = 0;
    // WNOHANG makes waitpid answer 0 at once while the child still runs.
    if (waitpid(child, &status, WNOHANG) != child)
        return true;
    // A child ended by a signal reports 128 plus its number, as a shell would: SIGKILL, 9, gives
    // 137.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Xvfb, flooded with connections by parallel tests, now and then fails one (a loop of
    // glfwInit in four processes saw one failure in some ten thousand). The game then ends at
    // once with this line, after the window-mode lines when it was given a size, before it has
    // done anything else. Start it again, as the GL fixture retries its own connection; a
    // display that is really missing still fails after the last try.
    if (displayRetries == 3 || *exitCode != 1 || !standardOutput().ends_with("Failed to init glfw\n"))
        return false;
    ++displayRetries;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    start();
    return true;
}

std::optional<int> GameProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // One more poll catches an exit that came between the last check and the deadline; if the game
    // was restarted there, the answer is empty.
    running();
    return exitCode;
}

std::string GameProcess::standardOutput() const
{
    return readFile(outputPath);
}

std::string GameProcess::standardError() const
{
    return readFile(errorPath);
}

std::string GameProcess::waitForWindow(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < deadline) {
        // xdotool prints one window id per line; only the first is taken, and no line yet means
        // the window is not mapped.
        std::string found = runCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(child)});
        if (const auto end = found.find('\n'); end != std::string::npos)
            return found.substr(0, end);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

std::string GameProcess::windowTitle(const std::string& windowId) const
{
    std::string title = runCommand({"xdotool", "getwindowname", windowId});
    if (!title.empty() && title.back() == '\n')
        title.pop_back();
    return title;
}

void GameProcess::keyDown(const std::string& windowId, const std::string& key) const
{
    runCommand({"xdotool", "windowfocus", windowId});
    runCommand({"xdotool", "keydown", key});
}

void GameProcess::keyUp(const std::string& key) const
{
    runCommand({"xdotool", "keyup", key});
}

void GameProcess::tap(const std::string& windowId, const std::string& key) const
{
    runCommand({"xdotool", "windowfocus", "--sync", windowId});
    runCommand({"xdotool", "key", key});
}

std::optional<int> GameProcess::holdKeyUntilExit(const std::string& windowId, const std::string& key,
                                                  std::chrono::milliseconds timeout)
{
    keyDown(windowId, key);
    const std::optional<int> code = waitForExit(timeout);
    // Released whether the process exited or the timeout passed, so the key is not left held down.
    keyUp(key);
    return code;
}

std::string GameProcess::waitForTitlePrefix(const std::string& windowId, const std::string& prefix,
                                            std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string title;
    while (std::chrono::steady_clock::now() < deadline) {
        title = windowTitle(windowId);
        // rfind from position 0 is a prefix test; on timeout the last title read is returned, so a
        // caller must check the prefix itself.
        if (title.rfind(prefix, 0) == 0)
            return title;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return title;
}

TitleWatch::TitleWatch(const std::string& windowId)
    : path(scratchFile("title"))
{
    // xprop prints the property once at the start and again at every change, even to the same text.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, path.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> argv{"xprop", "-spy", "-id", windowId, "WM_NAME"};
    auto args = pointers(argv);
    // posix_spawnp finds xprop on PATH and hands it this process's environment unchanged.
    const int result = posix_spawnp(&spy, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        throw std::runtime_error("cannot start xprop");
    // Its first line is the title as it stands, not a change.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits up to 30 seconds for that first line, so counts taken later start from a known base.
    while (setsSoFar() < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TitleWatch::~TitleWatch()
{
    // xprop -spy runs until stopped; waiting reaps it before its file is deleted.
    kill(spy, SIGTERM);
    waitpid(spy, nullptr, 0);
    unlink(path.c_str());
}

int TitleWatch::setsSoFar() const
{
    const std::string text = readFile(path);
    int lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines - 1;
}

bool TitleWatch::waitForMoreSets(int count, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A watch whose first line never came reads -1, clamped to 0 so `count` still counts new sets;
    // with 4 sets seen and count 2, it waits for 6.
    const int wanted = std::max(setsSoFar(), 0) + count;
    while (setsSoFar() < wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return setsSoFar() >= wanted;
}

std::string runCommand(const std::vector<std::string>& command)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end and it closes the read end; its
    // errors go to /dev/null.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> argv = command;
    auto args = pointers(argv);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must close before reading, otherwise read would never see
    // end of file after the child exits.
    close(pipeFds[1]);
    std::string output;
    if (result == 0) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<size_t>(got));
        waitpid(pid, nullptr, 0);
    }
    close(pipeFds[0]);
    return output;
}
