// The real verdaxis binary, started as a player would start it, on the Xvfb display.
#include "support/GameProcess.h"

#include <gmock/gmock.h>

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

}
