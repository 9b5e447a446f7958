// The Debian package as a player gets it: built by CPack from this build folder, unpacked
// into a scratch root and started through its launcher on the Xvfb display.
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Runs a tool to its end and fails the test with its output when it does not succeed.
std::string runTool(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingDirectory)
{
    GameProcess tool({.arguments = arguments, .workingDirectory = workingDirectory, .program = program});
    const auto code = tool.waitForExit(170s);
    EXPECT_EQ(code, 0) << program << "\n" << tool.standardOutput() << tool.standardError();
    std::string output = tool.standardOutput();
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// The package names of a Depends field, without their version constraints.
std::set<std::string> dependencyNames(const std::string& field)
{
    std::set<std::string> names;
    std::stringstream entries(field);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        const auto start = entry.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        const auto end = entry.find_first_of(" (", start);
        names.insert(entry.substr(start, end - start));
    }
    return names;
}

// The Debian packages that ship a shared library, by its soname, as "dpkg -S" names them
// ("libglfw3:amd64: /usr/lib/x86_64-linux-gnu/libglfw.so.3").
std::set<std::string> packagesShipping(const std::string& soname)
{
    GameProcess search({.arguments = {"--search", "*/" + soname}, .workingDirectory = "/", .program = VERDAXIS_DPKG});
    search.waitForExit(30s);
    std::set<std::string> packages;
    std::stringstream lines(search.standardOutput());
    std::string line;
    while (std::getline(lines, line)) {
        const std::string owners = line.substr(0, line.find(": "));
        std::stringstream names(owners);
        std::string name;
        while (std::getline(names, name, ',')) {
            name.erase(0, name.find_first_not_of(' '));
            packages.insert(name.substr(0, name.find(':')));
        }
    }
    return packages;
}

// What the process runs and where, once the launcher has handed over to the game; the same
// pid shows the launcher then the game, because the launcher leaves by exec.
struct RunningProgram {
    fs::path executable;
    fs::path workingDirectory;
    std::vector<std::string> arguments;
};

std::optional<RunningProgram> waitForExec(GameProcess& process, const fs::path& executable)
{
    const fs::path proc = "/proc/" + std::to_string(process.pid());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (process.running() && std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        const fs::path running = fs::read_symlink(proc / "exe", error);
        if (!error && running == executable) {
            RunningProgram program{running, fs::read_symlink(proc / "cwd", error), {}};
            std::stringstream cmdline(readFile(proc / "cmdline"));
            std::string argument;
            while (std::getline(cmdline, argument, '\0'))
                program.arguments.push_back(argument);
            return program;
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

// CPack runs once for the whole program (one CTest test), the cases share the unpacked root.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = std::make_unique<TempDir>();
        const fs::path output = fs::path(scratch->path()) / "out";
        runTool(VERDAXIS_CPACK, {"-G", "DEB", "--config", VERDAXIS_RUN_DIR "/CPackConfig.cmake", "-B", output},
                VERDAXIS_RUN_DIR);
        for (const auto& entry : fs::directory_iterator(output))
            if (entry.path().extension() == ".deb")
                debFile = entry.path();
        ASSERT_FALSE(debFile.empty()) << "cpack left no .deb in " << output;
        // A blank in the root keeps the launcher honest about quoting its own paths.
        root = fs::path(scratch->path()) / "scratch root";
        runTool(VERDAXIS_DPKG_DEB, {"-x", debFile, root}, scratch->path());
    }

    static void TearDownTestSuite() { scratch.reset(); }

    void SetUp() override
    {
        if (debFile.empty())
            FAIL() << "no package was built";
    }

    static fs::path launcher() { return root / "usr/games/verdaxis"; }
    static fs::path game() { return root / "usr/games/verdaxis-bin"; }
    static fs::path dataFolder() { return root / "usr/share/games/verdaxis"; }

    static std::string field(const std::string& name)
    {
        return runTool(VERDAXIS_DPKG_DEB, {"--field", debFile, name}, scratch->path());
    }

    static inline std::unique_ptr<TempDir> scratch;
    static inline fs::path debFile;
    static inline fs::path root;
};

TEST_F(DebianPackage, ControlFieldsDescribeAGameThatNeedsItsLibraries)
{
    EXPECT_EQ(field("Package"), "verdaxis");
    EXPECT_EQ(field("Section"), "games");
    EXPECT_EQ(field("Architecture"), runTool(VERDAXIS_DPKG, {"--print-architecture"}, "/"));
    EXPECT_THAT(field("Maintainer"), ::testing::MatchesRegex(".+ <.+@.+>"));
    EXPECT_THAT(field("Description"), HasSubstr("robot with a lightsaber"));

    const std::string dependsField = field("Depends");
    const std::set<std::string> depends = dependencyNames(dependsField);
    for (const char* package : {"libc6", "libstdc++6", "libglfw3", "libglew2.2"})
        EXPECT_TRUE(depends.count(package)) << package << " missing from Depends: " << dependsField;

    // Every shared library the installed game links must come from a package it depends on.
    const std::string dynamic = runTool(VERDAXIS_READELF, {"--dynamic", game()}, "/");
    const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    int libraries = 0;
    for (std::sregex_iterator match(dynamic.begin(), dynamic.end(), needed), end; match != end; ++match) {
        const std::string soname = (*match)[1];
        ++libraries;
        std::set<std::string> owners = packagesShipping(soname);
        const bool covered = std::any_of(owners.begin(), owners.end(),
                                         [&](const std::string& owner) { return depends.count(owner) > 0; });
        EXPECT_TRUE(covered) << soname << " comes from none of Depends: " << dependsField;
    }
    EXPECT_GE(libraries, 4) << dynamic;
}

TEST_F(DebianPackage, LaysOutLauncherGameAndTheWholeAssetTree)
{
    for (const fs::path& program : {launcher(), game()}) {
        const auto permissions = fs::status(program).permissions();
        EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none) << program;
    }
    EXPECT_EQ(readFile(launcher()).substr(0, 10), "#!/bin/sh\n");
    EXPECT_EQ(readFile(game()).substr(0, 4), "\x7f" "ELF");
    // Shipped stripped: debug information belongs in a separate package, not on every machine.
    EXPECT_LT(fs::file_size(game()), fs::file_size(VERDAXIS_BINARY));
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/doc/verdaxis/README.md"));

    // The asset tree goes over file for file: nothing lost, nothing cut short, nothing extra.
    std::map<std::string, std::uintmax_t> built;
    std::map<std::string, std::uintmax_t> installed;
    const fs::path builtTree = fs::path(VERDAXIS_RUN_DIR) / "Verdaxis";
    const fs::path installedTree = dataFolder() / "Verdaxis";
    for (const auto& entry : fs::recursive_directory_iterator(builtTree))
        if (entry.is_regular_file())
            built[fs::relative(entry.path(), builtTree)] = entry.file_size();
    for (const auto& entry : fs::recursive_directory_iterator(installedTree))
        if (entry.is_regular_file())
            installed[fs::relative(entry.path(), installedTree)] = entry.file_size();
    EXPECT_TRUE(built.count("Shader/TextureShader.vertex"));
    EXPECT_TRUE(built.count("ttf_Fonts/arial.ttf"));
    EXPECT_EQ(installed, built);
}

TEST_F(DebianPackage, LauncherStartsTheGameInItsDataFolderAndEscapeEndsIt)
{
    // Started from elsewhere, as from a desktop menu or a shell in the home folder.
    GameProcess player({.workingDirectory = scratch->path(), .program = launcher()});
    const auto running = waitForExec(player, fs::canonical(game()));
    ASSERT_TRUE(running) << player.standardOutput() << player.standardError();
    EXPECT_EQ(running->workingDirectory, fs::canonical(dataFolder()));

    const std::string window = player.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << player.standardOutput() << player.standardError();
    EXPECT_EQ(player.holdKeyUntilExit(window, "Escape", 20s), 0) << player.standardOutput() << player.standardError();
}

TEST_F(DebianPackage, ArgumentsReachTheGameExactlyAsGiven)
{
    // Blanks, shell syntax, a pattern, an empty word and an option-like word: the launcher
    // must neither split, expand, run nor drop any of them.
    const std::vector<std::string> arguments{"640", "480", "0", "30", "two words", "$(touch injected)",
                                             "; touch injected", "*", "", "-n"};
    GameProcess player({.arguments = arguments, .workingDirectory = scratch->path(), .program = launcher()});
    const auto running = waitForExec(player, fs::canonical(game()));
    ASSERT_TRUE(running) << player.standardOutput() << player.standardError();
    ASSERT_FALSE(running->arguments.empty());
    EXPECT_EQ(std::vector(running->arguments.begin() + 1, running->arguments.end()), arguments);

    const std::string window = player.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << player.standardOutput() << player.standardError();
    EXPECT_THAT(runCommand({"xdotool", "getwindowgeometry", window}), HasSubstr("Geometry: 640x480"));
    EXPECT_EQ(player.holdKeyUntilExit(window, "Escape", 20s), 0);
    EXPECT_FALSE(fs::exists(fs::path(scratch->path()) / "injected"));
    EXPECT_FALSE(fs::exists(dataFolder() / "injected"));
}

TEST_F(DebianPackage, LauncherReachedThroughALinkStillFindsItsInstall)
{
    const fs::path bin = fs::path(scratch->path()) / "bin";
    fs::create_directories(bin);
    fs::create_symlink(launcher(), bin / "verdaxis");

    GameProcess player({.workingDirectory = bin, .program = bin / "verdaxis"});
    const auto running = waitForExec(player, fs::canonical(game()));
    ASSERT_TRUE(running) << player.standardOutput() << player.standardError();
    EXPECT_EQ(running->workingDirectory, fs::canonical(dataFolder()));
}

TEST_F(DebianPackage, LauncherWithoutItsDataFolderSaysSoAndFails)
{
    TempDir broken;
    const fs::path games = fs::path(broken.path()) / "usr/games";
    fs::create_directories(games);
    fs::copy_file(launcher(), games / "verdaxis");

    GameProcess player({.workingDirectory = broken.path(), .program = games / "verdaxis"});
    EXPECT_EQ(player.waitForExit(10s), 1);
    EXPECT_THAT(player.standardError(), HasSubstr("verdaxis: data folder"));
    EXPECT_THAT(player.standardError(), HasSubstr("usr/games/../share/games/verdaxis not found"));
}

}
