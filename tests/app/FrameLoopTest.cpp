/*
 * Tests the frame loop's per-frame order, timing and exit rules against recording steps: each step
 * appends its name to `calls`, the physics step keeps its length, and a scripted key reader
 * reports Escape from `escapeHeld`. The fixture starts the loop at clock time 10.0, so each
 * runFrame argument is a clock time whose gap to the previous frame drives the delta time, the
 * capped physics step and the tenth-second and one-second cadences. The last tests check the GL
 * error line table, the one-line report it feeds, and that a frame reports at most one pending
 * error.
 */
#include "app/FrameLoop.h"
#include "app/GameState.h"
#include "app/KeyReader.h"

#include "GlErrorScript.h"
#include "support/GlContext.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Read by scriptedKeys on each key query; SetUp clears it so no test starts with Escape down.
bool escapeHeld = false;
std::vector<std::string> calls;
// Starts at -1, which no frame produces, so a physics step that never ran is distinguishable from
// one given a real length.
float physicsStep = -1.0f;

// Shared by every FrameLoop here; tests that need a different step copy it and replace one member,
// keeping the others' logging.
const FrameSteps recordingSteps{
    .tenthCadence = [] { calls.push_back("collect"); },
    .secondCadence = [] { calls.push_back("seed+spawn"); },
    .update = [] { calls.push_back("update"); },
    .stepPhysics =
        [](float seconds) {
            calls.push_back("physics");
            physicsStep = seconds;
        },
    .render = [] { calls.push_back("render"); },
    .drawHud = [] { calls.push_back("hud"); },
};

int scriptedKeys(GLFWwindow*, int key)
{
    // Only Escape can read as pressed, and only while escapeHeld is set; every other key reads
    // released.
    return key == GLFW_KEY_ESCAPE && escapeHeld ? GLFW_PRESS : GLFW_RELEASE;
}

class FrameLoopTest : public GlTest {
protected:
    // The globals are reset before start(10.0) so each test's frames begin from an empty log and a
    // released Escape.
    void SetUp() override
    {
        GlTest::SetUp();
        escapeHeld = false;
        calls.clear();
        setKeyReader(scriptedKeys);
        loop.start(10.0);
    }
    void TearDown() override { setKeyReader(nullptr); }

    // Built with the fixture, before SetUp runs; start in SetUp then sets its clock origin.
    FrameLoop loop{gameState, recordingSteps};
};

using Calls = std::vector<std::string>;

TEST_F(FrameLoopTest, RunsTheStepsInOrderWithTheCadencesFirst)
{
    // 10.05 is 0.05 s after start: below both cadence thresholds, so only the four fixed steps
    // run. At 11.2 the tenth cadence has 1.15 s and the second cadence 1.2 s, so both fire, tenth
    // first.
    loop.runFrame(10.05);
    EXPECT_EQ(calls, (Calls{"update", "physics", "render", "hud"}));
    calls.clear();
    loop.runFrame(11.2);
    EXPECT_EQ(calls, (Calls{"collect", "seed+spawn", "update", "physics", "render", "hud"}));
}

TEST_F(FrameLoopTest, PhysicsTakesTheWholeFrameTimeUpToAQuarterSecond)
{
    loop.runFrame(10.2);
    // 0.2 s is under the cap, so physics gets it whole and nothing is left in the accumulator.
    EXPECT_FLOAT_EQ(physicsStep, 0.2f);
    EXPECT_EQ(gameState.physicsAccumulator, 0.0);
    loop.runFrame(10.45);
    EXPECT_FLOAT_EQ(physicsStep, 0.25f);
}

TEST_F(FrameLoopTest, AStallOfTwoSecondsIsAQuarterSecondOfPlayButTwoSecondsOnTheClock)
{
    loop.runFrame(10.5);
    calls.clear();
    // The 2.0 s gap is clamped to 0.25 for delta time and physics, yet the cadences see the full
    // clock gap: 2.5 s since 10.0 over two frames gives "2".
    loop.runFrame(12.5);
    EXPECT_DOUBLE_EQ(gameState.deltaTime, 0.25) << "what the update and the physics step see";
    EXPECT_FLOAT_EQ(physicsStep, 0.25f);
    EXPECT_EQ(calls, (Calls{"collect", "seed+spawn", "update", "physics", "render", "hud"}));
    EXPECT_EQ(gameState.fpsText, "2") << "the cadences go by the clock: two frames in its 2.5 s";
}

TEST_F(FrameLoopTest, DeltaTimeIsTheTimeSinceThePreviousFrame)
{
    loop.runFrame(10.25);
    EXPECT_DOUBLE_EQ(gameState.deltaTime, 0.25);
    loop.runFrame(10.3);
    // 10.3 - 10.25 is not exactly 0.05 in doubles, hence the tolerance.
    EXPECT_NEAR(gameState.deltaTime, 0.05, 1e-12);
    EXPECT_EQ(gameState.physicsAccumulator, 0.0);
}

TEST_F(FrameLoopTest, TenthCadenceResetsToZeroAndDropsTheExcess)
{
    loop.runFrame(10.06);
    EXPECT_NEAR(loop.tenthElapsed(), 0.06, 1e-9);
    EXPECT_EQ(calls, (Calls{"update", "physics", "render", "hud"}));
    // Trace: 0.06 + 0.07 = 0.13 fires and resets to 0, so at 10.2 only 10.2 - 10.13 = 0.07 has
    // accumulated.
    loop.runFrame(10.13); // 0.13 >= 0.1: fires, and the 0.03 beyond the threshold is dropped
    EXPECT_EQ(loop.tenthElapsed(), 0.0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "collect"), 1);
    loop.runFrame(10.2);
    EXPECT_NEAR(loop.tenthElapsed(), 0.07, 1e-9);
}

TEST_F(FrameLoopTest, SecondCadenceCountsFramesOfTheInterval)
{
    for (int frame = 1; frame <= 59; ++frame)
        loop.runFrame(10.0 + frame / 60.0);
    EXPECT_EQ(gameState.fpsText, "");
    // Frame 59 is at about 10.983, below one second, so no rate is shown yet. 11.01 makes 60
    // frames in 1.01 s, shown as "60".
    EXPECT_EQ(loop.framesCounted(), 59.0);

    loop.runFrame(11.01);
    EXPECT_EQ(gameState.fpsText, "60");
    EXPECT_EQ(loop.secondElapsed(), 0.0);
    EXPECT_EQ(loop.framesCounted(), 0.0);

    // Time beyond the second was dropped: the next interval starts at 11.01.
    loop.runFrame(11.9);
    EXPECT_EQ(gameState.fpsText, "60");
    loop.runFrame(12.02);
    // 11.9 is 0.89 s after the reset at 11.01, so the text stays "60"; 12.02 passes 1.0 with two
    // frames, giving "2".
    EXPECT_EQ(gameState.fpsText, "2");
}

TEST_F(FrameLoopTest, PausedNoPlayTimePassesWhileTheTitleGoesOnCountingFrames)
{
    loop.runFrame(10.5);
    // 0.5 s fired the tenth cadence and reset it, while the second cadence holds 0.5.
    ASSERT_EQ(loop.tenthElapsed(), 0.0);
    ASSERT_EQ(loop.secondElapsed(), 0.5);
    gameState.paused = true;
    calls.clear();
    // Eight frames over a second of the clock; the title's second ends with the fourth.
    for (int frame = 1; frame <= 8; ++frame) {
        loop.runFrame(10.5 + frame * 0.125);
        EXPECT_EQ(gameState.deltaTime, 0.0) << "frame " << frame;
    }
    Calls drawnOnly;
    for (int frame = 1; frame <= 8; ++frame)
        drawnOnly.insert(drawnOnly.end(), {"update", "render", "hud"});
    EXPECT_EQ(calls, drawnOnly) << "no cadence and no physics step";
    EXPECT_EQ(loop.tenthElapsed(), 0.0);
    EXPECT_EQ(loop.secondElapsed(), 0.5);
    // The title's second counts clock time even while paused: from 10.0 it ends at 11.0 with
    // paused frame 4, counting 10.5 and frames 1 to 4.
    EXPECT_EQ(gameState.fpsText, "5") << "the frame at 10.5 and four paused ones";

    gameState.paused = false;
    calls.clear();
    loop.runFrame(11.625);
    EXPECT_EQ(gameState.deltaTime, 0.125);
    // The first unpaused frame gets 0.125 s, enough to fire the tenth cadence, while the game's
    // second goes from 0.5 to 0.625.
    EXPECT_EQ(calls, (Calls{"collect", "update", "physics", "render", "hud"}));
    EXPECT_EQ(loop.secondElapsed(), 0.625) << "the game's second goes on from where it stood";
}

TEST_F(FrameLoopTest, FirstLongFrameFiresBothCadences)
{
    // 3.5 s since start fires both cadences with one frame counted; play time is still capped at
    // 0.25.
    loop.runFrame(13.5);
    EXPECT_DOUBLE_EQ(gameState.deltaTime, 0.25) << "a quarter second of play, however long assembly took";
    EXPECT_EQ(calls.front(), "collect");
    EXPECT_EQ(calls.at(1), "seed+spawn");
    EXPECT_EQ(loop.tenthElapsed(), 0.0);
    EXPECT_EQ(loop.secondElapsed(), 0.0);
    EXPECT_EQ(gameState.fpsText, "1");
}

TEST_F(FrameLoopTest, EscapeEndsTheLoopOnlyAfterTheFrameIsComplete)
{
    EXPECT_FALSE(loop.runFrame(10.5));
    escapeHeld = true;
    calls.clear();
    // Escape makes runFrame return true, but the frame runs to its HUD and its second cadence
    // still counts both frames.
    EXPECT_TRUE(loop.runFrame(11.0));
    // The frame in which Escape was found is still completed: update to HUD, then the swap.
    EXPECT_EQ(gameState.fpsText, "2");
    EXPECT_EQ(calls.back(), "hud");
}

// Escape is read before the update polls this frame's events: a press the poll lets go of still
// ends the loop with this frame, and a press the poll first sees ends it with the next one.
TEST_F(FrameLoopTest, EscapeIsReadBeforeTheUpdatePollsTheEvents)
{
    FrameSteps releasing = recordingSteps;
    releasing.update = [] { escapeHeld = false; };
    FrameLoop releasingLoop(gameState, releasing);
    releasingLoop.start(10.0);
    escapeHeld = true;
    EXPECT_TRUE(releasingLoop.runFrame(10.05));

    FrameSteps pressing = recordingSteps;
    pressing.update = [] { escapeHeld = true; };
    FrameLoop pressingLoop(gameState, pressing);
    pressingLoop.start(10.0);
    escapeHeld = false;
    EXPECT_FALSE(pressingLoop.runFrame(10.05));
    EXPECT_TRUE(pressingLoop.runFrame(10.1));
}

double steadyClock()
{
    // Static, so the clock keeps advancing 0.02 s per call across both run calls and never repeats
    // a time.
    static double now = 20.0;
    return now += 0.02;
}

// The window's close flag ends the loop before the next frame starts, and a frame that is under
// way when it is set is completed.
TEST_F(FrameLoopTest, TheWindowsCloseFlagEndsTheLoopBeforeTheNextFrame)
{
    FrameSteps closing = recordingSteps;
    closing.render = [] {
        calls.push_back("render");
        if (std::count(calls.begin(), calls.end(), "render") == 3)
            glfwSetWindowShouldClose(gameState.window, GLFW_TRUE);
    };
    FrameLoop closingLoop(gameState, closing);
    closingLoop.start(steadyClock());
    // run drives frames until the close flag is set; the flag set during the third render ends it
    // after that frame's HUD.
    closingLoop.run(steadyClock);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hud"), 3);
    EXPECT_EQ(calls.back(), "hud");

    calls.clear();
    closingLoop.run(steadyClock);
    // Cleared so the shared window does not stay marked as closing for later tests.
    glfwSetWindowShouldClose(gameState.window, GLFW_FALSE);
    EXPECT_TRUE(calls.empty()) << "a window already closing runs no frame at all";
}

// One parameter per error: a suffix for the test name, a function that leaves that GL error
// pending, and the exact stderr line expected.
struct GlErrorCase {
    const char* name;
    void (*provoke)();
    const char* line;
};

class GlErrorLineTest : public GlTest, public ::testing::WithParamInterface<GlErrorCase> {};

TEST_P(GlErrorLineTest, ReportsOneLineForTheRealError)
{
    GetParam().provoke();
    // Capture begins after the error is provoked, so only reportGlError's output is compared.
    testing::internal::CaptureStderr();
    reportGlError();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(GetParam().line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    RealErrors, GlErrorLineTest,
    ::testing::Values(
        GlErrorCase{"InvalidEnum", [] { glEnable(0x1234); }, "GL: enum argument out of range."},
        GlErrorCase{"InvalidValue", [] { glViewport(0, 0, -1, -1); }, "GL: Numeric argument out of range."},
        GlErrorCase{"InvalidOperation", [] { glDrawArrays(GL_TRIANGLES, 0, 3); }, "GL: Operation illegal in current state."},
        GlErrorCase{"IncompleteFramebuffer",
                    [] {
                        // A new framebuffer with no attachments is incomplete, so clearing it
                        // raises the framebuffer error; the default framebuffer is then rebound
                        // and the object deleted so later tests draw normally.
                        GLuint framebuffer = 0;
                        glGenFramebuffers(1, &framebuffer);
                        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
                        glClear(GL_COLOR_BUFFER_BIT);
                        glBindFramebuffer(GL_FRAMEBUFFER, 0);
                        glDeleteFramebuffers(1, &framebuffer);
                    },
                    "GL: Framebuffer object is not complete."}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(GlErrorLine, CodesThatCannotBeProvokedOnDemand)
{
    // No error has no line, which is how the report prints nothing for a clean frame.
    EXPECT_EQ(glErrorLine(GL_NO_ERROR), nullptr);
    EXPECT_STREQ(glErrorLine(GL_OUT_OF_MEMORY), "GL: Not enough memory left to execute command.");
    EXPECT_STREQ(glErrorLine(GL_STACK_OVERFLOW), "GL: Unknown error.");
    EXPECT_STREQ(glErrorLine(GL_STACK_UNDERFLOW), "GL: Unknown error.");
    EXPECT_STREQ(glErrorLine(0x9999), "GL: Unknown error.");
}

// Three errors pending at once come out one per frame, in the order glGetError gives them.
TEST_F(FrameLoopTest, OnlyOnePendingErrorIsReportedPerFrame)
{
    scriptGlErrors({GL_INVALID_ENUM, GL_OUT_OF_MEMORY, GL_INVALID_OPERATION});
    std::vector<std::string> reported;
    for (double now : {10.01, 10.02, 10.03, 10.04}) {
        testing::internal::CaptureStderr();
        loop.runFrame(now);
        reported.push_back(testing::internal::GetCapturedStderr());
    }
    // Read before scripting stops; four frames make four reads, and the fourth, with the script
    // empty, prints nothing.
    const int reads = scriptedGlErrorReads();
    stopScriptingGlErrors();
    EXPECT_EQ(reported, (std::vector<std::string>{"GL: enum argument out of range.\n",
                                                  "GL: Not enough memory left to execute command.\n",
                                                  "GL: Operation illegal in current state.\n", ""}));
    EXPECT_EQ(reads, 4) << "one read per frame";
}

}
