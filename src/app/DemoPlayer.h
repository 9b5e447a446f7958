#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>

class FrameLoop;
struct DemoKeys;

// `--demo`: the robot plays one round by itself. It plays the way a person at the keyboard
// does: it looks at the world as the screen shows it (where the robot stands and faces, whether
// the lightsaber glows, where the red plants and the power-ups are, the HUD), holds W, A, S, D,
// Space, F and R through the key reader and turns through the cursor reader. It never moves
// anything itself: physics, collision, sound and the rules of the game do all of that, as for a
// player. Every other key comes from the real keyboard, so Escape, the display switches, pause
// and mute work as in a normal game; while paused the robot holds no key.
class DemoPlayer {
public:
    // Installs the demo's key and cursor readers; the destructor gives the GLFW ones back.
    DemoPlayer();
    ~DemoPlayer();
    DemoPlayer(const DemoPlayer&) = delete;
    DemoPlayer& operator=(const DemoPlayer&) = delete;

    // Plays frames of `loop` until the HUD has shown the round's result for ten seconds of game
    // time, then prints "demo: " with the result, the game seconds, the points and the plants
    // destroyed, and answers true. Answers false, printing nothing, when Escape or the window's
    // close flag ends the game first.
    bool run(FrameLoop& loop, double (*clock)());

private:
    // Before a frame: the keys and the turn for it. After a frame: its time and the HUD's result.
    void plan();
    void observe();

    void attack(const glm::vec3& plant, DemoKeys& keys);
    void charge(DemoKeys& keys);
    // Walks towards `target` until within `tolerance` (horizontally), turning to face the way,
    // and jumps when the last frame found the way blocked.
    void steer(const glm::vec2& target, float tolerance, DemoKeys& keys);
    void press(const DemoKeys& keys);
    // The red plant standing nearest to `from`, by the base it stands on.
    static bool nearestRedPlant(const glm::vec2& from, glm::vec3& plant);
    bool choosePowerUp(glm::vec3& powerUp);
    // Red plants sprout only in empty slots: the middle of those is the place to wait.
    static glm::vec2 waitingSpot();
    bool readResult();

    // The frame about to run, or just run, started unpaused.
    bool framePlayed = true;
    double gameSeconds = 0.0;
    // The next frame's length is guessed from the last one.
    float expectedStep = 1.0f / 60.0f;
    // Turning reaches the robot through mouse look; the plan stops counting on it if a turn it
    // asked for never arrived (mouse look can be off, for instance without the window's focus).
    bool turningWorks = true;
    float requestedTurn = 0.0f;
    double turningCheckedAt = 0.0;
    glm::vec2 headingBefore{0.0f};

    // Blocked: the last frame walked towards the same target but got less than half as far
    // closer as it should have. The next frame jumps.
    glm::vec2 steerTarget{0.0f};
    float distanceBefore = 0.0f;
    float expectedProgress = 0.0f;
    bool blocked = false;

    bool powerUpChosen = false;
    glm::vec2 chosenPowerUp{0.0f};

    double resultSeconds = -1.0;
    std::string result;
    int points = 0;
    unsigned destroyed = 0;
};
