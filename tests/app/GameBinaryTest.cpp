// The real verdaxis binary, started as a player would start it, on the Xvfb display.
#include "support/GameProcess.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

#include <GL/glew.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

namespace fs = std::filesystem;

const char* usageText = "You can enter 4 valid arguments to set window properties: width height fullscreen(0|1) refreshrate \n"
                        "Default Example: Verdaxis.exe 1024 768 0 60 \n\n";

TEST(GameBinary, OpensTheDefaultWindowCountsFramesAndEndsOnEscape)
{
    GameProcess game({});
    const std::string window = game.waitForWindow(60s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();

    const std::string geometry = runCommand({"xdotool", "getwindowgeometry", window});
    EXPECT_THAT(geometry, HasSubstr("Geometry: 1024x768"));
    const std::string title = game.waitForTitlePrefix(window, "Verdaxis | FPS: ", 60s);
    EXPECT_THAT(title, MatchesRegex("Verdaxis \\| FPS: [0-9]+"));

    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0);
    EXPECT_THAT(game.standardError(), ::testing::StartsWith(usageText));
}

// The game is held inside scene assembly, after its window opened and before any frame ran: the
// first shader file it reads is a pipe that stays empty until the title has been looked at.
TEST(GameBinary, TitleIsPlainBeforeTheFirstSecond)
{
    TempDir run;
    fs::copy(fs::path(VERDAXIS_RUN_DIR) / "Verdaxis", fs::path(run.path()) / "Verdaxis", fs::copy_options::recursive);
    const fs::path shaderFile = fs::path(run.path()) / "Verdaxis/Shader/TextureShader.vertex";
    std::string shaderText;
    {
        std::ifstream in(shaderFile);
        shaderText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(shaderText.empty());
    fs::remove(shaderFile);
    ASSERT_EQ(mkfifo(shaderFile.c_str(), 0600), 0) << std::strerror(errno);

    GameProcess game({.workingDirectory = run.path()});
    const std::string window = game.waitForWindow(60s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    // Opening without waiting succeeds only once the game waits at the other end.
    int pipe = -1;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while ((pipe = open(shaderFile.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && game.running() &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(20ms);
    ASSERT_GE(pipe, 0) << "the game never read its first shader";
    EXPECT_EQ(game.windowTitle(window), "Verdaxis");

    EXPECT_EQ(write(pipe, shaderText.data(), shaderText.size()), static_cast<ssize_t>(shaderText.size()));
    close(pipe);
    EXPECT_THAT(game.waitForTitlePrefix(window, "Verdaxis | FPS: ", 60s), MatchesRegex("Verdaxis \\| FPS: [0-9]+"));
    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0);
}

TEST(GameBinary, ReportsTheWindowSettingsOfFourArguments)
{
    GameProcess game({.arguments = {"640", "480", "0", "30"}});
    const std::string window = game.waitForWindow(60s);
    ASSERT_FALSE(window.empty());
    EXPECT_THAT(runCommand({"xdotool", "getwindowgeometry", window}), HasSubstr("Geometry: 640x480"));
    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0);
    EXPECT_THAT(game.standardOutput(),
                ::testing::StartsWith("window mode: window \nwindow with: 640\nwindow height: 480\nrefresh rate: 30\n"));
    EXPECT_EQ(game.standardError().find("You can enter"), std::string::npos);
}

TEST(GameBinary, WidthOfLettersFailsToOpenTheWindowWithoutWaiting)
{
    GameProcess game({.arguments = {"abc", "768", "0", "60"}});
    EXPECT_EQ(game.waitForExit(10s), 1);
    EXPECT_THAT(game.standardOutput(), HasSubstr("window with: 0\n"));
    EXPECT_THAT(game.standardOutput(), ::testing::EndsWith("Failed to open window\n"));
}

TEST(GameBinary, WithoutDisplayGlfwFailsToInitialise)
{
    GameProcess game({.unset = {"DISPLAY", "WAYLAND_DISPLAY"}});
    EXPECT_EQ(game.waitForExit(10s), 1);
    EXPECT_EQ(game.standardOutput(), "Failed to init glfw\n");
}

// Where the machine has no pseudo-terminals (a minimal root without devpts) there is no terminal
// to wait on; that is the only reason to skip.
bool noPseudoTerminalHere(int error)
{
    return error == ENOENT || error == ENODEV || error == ENXIO || error == EACCES || error == EPERM ||
           error == EAGAIN || error == ENOSPC;
}

TEST(GameBinary, FatalErrorWaitsForOneKeyOnATerminal)
{
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        const int error = errno;
        if (noPseudoTerminalHere(error))
            GTEST_SKIP() << "no pseudo-terminal can be opened here: " << std::strerror(error);
        FAIL() << "openpty: " << std::strerror(error);
    }
    GameProcess game({.arguments = {"abc", "768", "0", "60"}, .standardInput = slave});
    close(slave);

    // The prompt is the last thing written before the wait, so from here on the game can only
    // be waiting; however slow the machine, it must not have ended.
    const std::string prompt = "Press any key to continue . . .";
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (game.standardOutput().find(prompt) == std::string::npos && game.running() &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(20ms);
    ASSERT_THAT(game.standardOutput(), HasSubstr("Failed to open window\n" + prompt));
    EXPECT_FALSE(game.waitForExit(200ms).has_value()) << "exited without waiting for a key";
    ASSERT_EQ(write(master, "x", 1), 1);
    EXPECT_EQ(game.waitForExit(30s), 1);
    close(master);
}

struct SizeCase {
    const char* name;
    std::vector<std::string> arguments;
    // What the command line asks for; 0 or less cannot be opened.
    int width;
    int height;
};

void PrintTo(const SizeCase& size, std::ostream* out)
{
    *out << size.name;
}

// The largest window this display and driver render, asked of the test's own context.
int largestSide(int requested, int viewportIndex)
{
    GLint textureSide = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return std::min({requested, 65535, textureSide, viewport[viewportIndex]});
}

class GameBinarySizes : public GlTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(GameBinarySizes, OpensTheLargestWindowThatWorksOrFailsWithoutAnAssertion)
{
    const SizeCase& size = GetParam();
    GameProcess game({.arguments = size.arguments});
    if (size.width <= 0 || size.height <= 0) {
        EXPECT_EQ(game.waitForExit(30s), 1) << game.standardError();
        EXPECT_THAT(game.standardOutput(), ::testing::EndsWith("Failed to open window\n"));
        return;
    }
    const int width = largestSide(size.width, 0);
    const int height = largestSide(size.height, 1);
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    TitleWatch frames(window);
    // The first frame sets the title, two more prove it and the next one ran through their error check.
    ASSERT_TRUE(frames.waitForMoreSets(3, 300s)) << game.standardOutput() << game.standardError();
    EXPECT_THAT(runCommand({"xdotool", "getwindowgeometry", window}),
                HasSubstr("Geometry: " + std::to_string(width) + "x" + std::to_string(height)));
    game.tap(window, "Escape");
    EXPECT_EQ(game.waitForExit(120s), 0);

    const std::string output = game.standardOutput();
    const auto first = output.find("window size limited");
    EXPECT_EQ(output.rfind("window size limited"), first) << "one line at most";
    if (width == size.width && height == size.height) {
        EXPECT_EQ(first, std::string::npos) << output;
    } else {
        EXPECT_EQ(first, output.find("window size limited to " + std::to_string(width) + " x " +
                                     std::to_string(height) + ", the largest this system can render\n"));
        EXPECT_NE(first, std::string::npos) << output;
    }
    EXPECT_EQ(game.standardError().find("GL: "), std::string::npos) << game.standardError();
}

// 3000000000 does not fit an int: the conversion wraps it to -1294967296.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, GameBinarySizes,
    ::testing::Values(SizeCase{"Negative", {"-5", "-5", "0", "60"}, -5, -5},
                      SizeCase{"WrappedNegative", {"3000000000", "768", "0", "60"}, -1294967296, 768},
                      SizeCase{"ZeroHeight", {"1024", "0", "0", "60"}, 1024, 0},
                      SizeCase{"NegativeFullScreen", {"800", "-600", "1", "60"}, 800, -600},
                      SizeCase{"Fits", {"640", "480", "0", "60"}, 640, 480},
                      // Larger than the 1280 x 1024 test screen, well within the driver.
                      SizeCase{"LargerThanTheScreen", {"1600", "1200", "0", "60"}, 1600, 1200},
                      SizeCase{"WiderThanTheDriverRenders", {"20000", "600", "0", "60"}, 20000, 600},
                      SizeCase{"TallerThanTheDriverRenders", {"600", "20000", "0", "60"}, 600, 20000},
                      SizeCase{"WiderThanX", {"70000", "600", "0", "60"}, 70000, 600}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}
