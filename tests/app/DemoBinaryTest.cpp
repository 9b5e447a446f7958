// The real binary with --demo. The whole round is the demo tests' and the extended checks'
// business; here the robot must get going by itself, and Escape must still end the game at once.
#include "support/GameProcess.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

TEST(DemoBinary, PlaysByItselfAndEscapeEndsItWithoutTheDemoLine)
{
    GameProcess game({.arguments = {"--demo", "640", "480", "0", "30"}});
    const std::string window = game.waitForWindow(60s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (game.standardOutput().find(" collected powerUp ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(200ms);
    EXPECT_THAT(game.standardOutput(), HasSubstr(" collected powerUp \n")) << "the robot fetched a charge";

    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0);
    EXPECT_THAT(game.standardOutput(),
                ::testing::StartsWith("window mode: window \nwindow with: 640\nwindow height: 480\nrefresh rate: 30\n"));
    EXPECT_THAT(game.standardOutput(), ::testing::Not(HasSubstr("demo: ")));
    EXPECT_EQ(game.standardError().find("You can enter"), std::string::npos);
}

}
