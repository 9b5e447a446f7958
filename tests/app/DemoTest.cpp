// The demo plays a whole round in the assembled game: the real world, physics, input and sound,
// with the frame's passes left out so that a round of several minutes runs in CI. Each case
// steps game time at one fixed frame rate, from a slow machine's to a fast monitor's.
#include "support/GameFixture.h"

#include "app/DemoPlayer.h"
#include "app/GameFrameSteps.h"
#include "app/GameState.h"
#include "text/Hud.h"
#include "world/Plants.h"

#include <GLFW/glfw3.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

double clockNow = 0.0;
double clockStep = 0.0;

double steppedClock()
{
    clockNow += clockStep;
    return clockNow;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

bool hudShows(const std::string& text)
{
    const HudLines hud = Hud::compose();
    for (int index = 0; index < hud.count; ++index) {
        if (hud.lines[static_cast<std::size_t>(index)].text == text)
            return true;
    }
    return false;
}

class DemoRound : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(DemoRound, WinsTheRoundKeepsTheResultOnScreenForTenSecondsAndReportsIt)
{
    // Nothing is drawn, but every frame still clears and swaps the window: a small one keeps
    // that cheap over a round of tens of thousands of frames.
    glfwSetWindowSize(window(), 64, 48);
    FrameSteps steps = gameFrameSteps();
    steps.render = [] {};
    steps.drawHud = [] {};
    FrameLoop quiet(gameState, steps);
    clockNow = 0.0;
    clockStep = 1.0 / GetParam();
    quiet.start(clockNow);

    bool finished = false;
    {
        DemoPlayer demo;
        finished = demo.run(quiet, steppedClock);
    }
    glfwSetWindowSize(window(), 1024, 768);
    ASSERT_TRUE(finished);

    const std::string text = output();
    std::smatch line;
    ASSERT_TRUE(std::regex_search(text, line,
                                  std::regex("\ndemo: (YOU WIN|YOU LOOSE) in ([0-9]+\\.[0-9]) game seconds, "
                                             "([0-9]+) points, ([0-9]+) plants destroyed\n$")))
        << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    const double seconds = std::stod(line[2]);
    const int points = std::stoi(line[3]);
    const int destroyed = std::stoi(line[4]);
    std::printf("demo at %d frames a second: %s after %.1f game seconds, %d plants destroyed\n", GetParam(),
                line[1].str().c_str(), seconds, destroyed);

    EXPECT_EQ(line[1], "YOU WIN");
    EXPECT_TRUE(hudShows("YOU WIN")) << "still on screen when the demo ends";
    // The line rounds the seconds to a tenth.
    EXPECT_GE(clockNow, seconds + 10.0 - 0.05);
    EXPECT_LT(clockNow, seconds + 10.0 + 0.05 + 2.0 * clockStep);
    EXPECT_EQ(destroyed, static_cast<int>(gameState.plants->destroyedCount));
    EXPECT_EQ(points, destroyed * 15);
    EXPECT_EQ(occurrences(text, " destroyed plant \n"), destroyed);
    EXPECT_GE(occurrences(text, " collected powerUp \n"), destroyed);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, DemoRound, ::testing::Values(5, 15, 60, 240));

}
