#pragma once

struct GameState;

// The operations a frame runs besides its own clock work, in the order the loop calls them.
// The game passes gameFrameSteps(); a test passes its own to watch the cadences and the order.
struct FrameSteps {
    void (*tenthCadence)();  // every 0.1 s of play: the power-up collection check
    void (*secondCadence)(); // every 1 s of play, before the title changes: plant seeding, power-up spawning
    void (*update)();        // once per frame, after Escape is read
    void (*stepPhysics)(float seconds);
    void (*render)();        // the frame's passes
    void (*drawHud)();       // over the finished frame, before the swap
};

// The frame loop's clock and cadences. Time enters only through the `now` handed to
// start and runFrame, so a test drives frames with exact time steps. While the game state is
// paused a frame is drawn and its input read, but no time of play passes.
class FrameLoop {
public:
    FrameLoop(GameState& state, const FrameSteps& steps);

    // Takes the first clock reading; scene assembly follows, so the first frame's
    // duration includes it.
    void start(double now);

    // Runs one frame at clock reading `now`. Returns true when Escape was held at the
    // start of the frame, after the frame has been completed.
    bool runFrame(double now);

    // Runs frames until the window's close flag is set or a frame finds Escape held.
    void run(double (*clock)());

    double tenthElapsed() const { return tenthAccumulator; }
    double secondElapsed() const { return secondAccumulator; }
    double framesCounted() const { return frameCount; }

private:
    void showFrameCount();
    void stepPhysics();

    GameState& state;
    FrameSteps steps;
    double lastTime = 0.0;
    double tenthAccumulator = 0.0;
    // Game time since the one-second cadence last fired; it stands still while paused.
    double secondAccumulator = 0.0;
    // Clock time since the title last showed a frame count.
    double titleAccumulator = 0.0;
    double frameCount = 0.0;
};

// The console line for a glGetError result, or nullptr for GL_NO_ERROR.
const char* glErrorLine(unsigned error);

// Reads one pending GL error and prints its line on standard error.
void reportGlError();
