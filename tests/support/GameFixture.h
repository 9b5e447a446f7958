#pragma once

#include "app/FrameLoop.h"
#include "support/GlContext.h"

#include <glm/vec3.hpp>

#include <string>

// Standard output of this process, redirected into a scratch file while the capture lives, so a
// test can read the game's console lines.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Everything written since the capture began.
    std::string text() const;

private:
    std::string path;
    int savedOutput = -1;
};

// The text of the HUD line this frame would show that starts with `prefix`, or empty if none does.
std::string hudLine(const std::string& prefix);

// The whole game assembled in this process on the hidden test window: real assets, shaders,
// physics and sound (on SDL's dummy output). Frames run through the game's own frame loop at a
// fixed step, keys and the cursor come from a script. Each test gets a freshly assembled scene
// with the generator at the start of a run, so the field starts with the one red plant.
class GameTest : public GlTest {
public:
    static void SetUpTestSuite();

protected:
    // Thirty frames a second unless a test sets another step: the software driver takes a good
    // part of a second per frame, and the game plays the same at any step.
    double frameStep = 1.0 / 30.0;

    void SetUp() override;
    void TearDown() override;

    void runFrame();
    void runFrames(int count);

    // Held keys read as pressed at every poll until released; the press and the release are also
    // delivered to the key callback, as the next event poll would.
    void hold(int key);
    void release(int key);
    // A press and a release that both fall between two frames: the polls never see the key down.
    void tap(int key);
    // Whether the window has the input focus; it has unless a test takes it away.
    void setFocus(bool hasFocus);
    void releaseAll();
    // The cursor, in window pixels; the game puts it back to the centre after every frame.
    void moveCursor(double x, double y);

    glm::vec3 playerPosition() const;
    // Walks with W, A, S and D towards (x, z) as a player would, jumping when something blocks
    // the way. Answers whether the player got within `tolerance`, or within half a frame's walk
    // where a frame walks further.
    bool walkTo(float x, float z, float tolerance, int maximumFrames);
    // Lets the player come to rest after a warp or a fall.
    void settle() { runFrames(45); }

    std::string output() const { return capture->text(); }

    OutputCapture* capture = nullptr;
    FrameLoop* loop = nullptr;
    double now = 0.0;
};
