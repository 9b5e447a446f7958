// The real verdaxis binary, started as a player would start it, on the Xvfb display.
#include "support/GameProcess.h"
#include "support/GlContext.h"

#include <GL/glew.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

const char* usageText = "You can enter 4 valid arguments to set window properties: width height fullscreen(0|1) refreshrate \n"
                        "Default Example: Verdaxis.exe 1024 768 0 60 \n\n";

TEST(GameBinary, OpensTheDefaultWindowCountsFramesAndEndsOnEscape)
{
    GameProcess game({});
    const std::string window = game.waitForWindow(20s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();

    const std::string geometry = runCommand({"xdotool", "getwindowgeometry", window});
    EXPECT_THAT(geometry, HasSubstr("Geometry: 1024x768"));
    const std::string title = game.waitForTitlePrefix(window, "Verdaxis | FPS: ", 20s);
    EXPECT_THAT(title, MatchesRegex("Verdaxis \\| FPS: [0-9]+"));

    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 20s), 0);
    EXPECT_THAT(game.standardError(), ::testing::StartsWith(usageText));
}

TEST(GameBinary, TitleIsPlainBeforeTheFirstSecond)
{
    GameProcess game({});
    const std::string window = game.waitForWindow(20s);
    ASSERT_FALSE(window.empty());
    // Either still the creation title or already a frame count: never anything else.
    EXPECT_THAT(game.windowTitle(window), MatchesRegex("Verdaxis( \\| FPS: [0-9]+)?"));
}

TEST(GameBinary, ReportsTheWindowSettingsOfFourArguments)
{
    GameProcess game({.arguments = {"640", "480", "0", "30"}});
    const std::string window = game.waitForWindow(20s);
    ASSERT_FALSE(window.empty());
    EXPECT_THAT(runCommand({"xdotool", "getwindowgeometry", window}), HasSubstr("Geometry: 640x480"));
    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 20s), 0);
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

TEST(GameBinary, FatalErrorWaitsForOneKeyOnATerminal)
{
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    GameProcess game({.arguments = {"abc", "768", "0", "60"}, .standardInput = slave});
    close(slave);

    EXPECT_FALSE(game.waitForExit(1500ms).has_value()) << "exited without waiting for a key";
    ASSERT_EQ(write(master, "x", 1), 1);
    EXPECT_EQ(game.waitForExit(10s), 1);
    EXPECT_THAT(game.standardOutput(), HasSubstr("Failed to open window\n"));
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
