// The same game at every frame rate a player may get: walking, jumping, falling and the
// lightsaber's strikes measured in the real physics world with the real scenery, frame by frame
// at fixed frame times from 5 to 240 frames a second, and compared with 60.
#include "support/SceneryWorld.h"

#include "app/GameState.h"
#include "world/PhysicsWorld.h"
#include "world/Player.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The character's place after every step of the physics world, frames cut into steps included,
// so the highest point of a jump is seen however few frames there are.
struct StepSample {
    double time;
    glm::vec3 position;
};
std::vector<StepSample> stepSamples;
double stepClock = 0.0;

void recordStep(btDynamicsWorld*, btScalar seconds)
{
    stepClock += seconds;
    stepSamples.push_back({stepClock, gameState.player->characterPosition()});
}

void startRecording(SceneryWorld& world)
{
    stepSamples.clear();
    stepClock = 0.0;
    world.physics->world->setInternalTickCallback(recordStep);
}

int framesFor(double seconds, float frameTime)
{
    return static_cast<int>(std::lround(seconds / frameTime));
}

void runFor(SceneryWorld& world, double seconds, float frameTime)
{
    for (int frame = framesFor(seconds, frameTime); frame > 0; --frame)
        world.runFrame(frameTime);
}

// Lets the character come down onto the ground (or what it stands on) and rest there.
void settle(SceneryWorld& world, float frameTime)
{
    runFor(world, 2.0, frameTime);
}

// The recorded time at which the character first came down through `height`, between samples
// by straight lines.
std::optional<double> timeDownThrough(float height)
{
    for (size_t index = 1; index < stepSamples.size(); ++index) {
        const StepSample& before = stepSamples[index - 1];
        const StepSample& after = stepSamples[index];
        if (before.position.y >= height && after.position.y < height) {
            const double share = (before.position.y - height) / (before.position.y - after.position.y);
            return before.time + share * (after.time - before.time);
        }
    }
    return std::nullopt;
}

struct Figures {
    double walkSpeed = 0.0;    // units a second with W held for 2 s
    double jumpLift = 0.0;     // highest point of a jump from the ground, above the start
    double fallSpeed = 0.0;    // downward speed of the fall from the pillar's top at its fullest
    double fallTime = 0.0;     // from leaving the pillar's top to standing on the ground
    double strikePeriod = 0.0; // seconds per strike with F held
};

double walkSpeed(float frameTime)
{
    SceneryWorld world;
    settle(world, frameTime);
    // A quarter turn: W walks towards +X, over open ground.
    world.player->turn(450.0);
    const float start = world.position().x;
    world.player->moveForward = true;
    runFor(world, 2.0, frameTime);
    return (world.position().x - start) / 2.0;
}

double jumpLift(float frameTime)
{
    SceneryWorld world;
    settle(world, frameTime);
    const float ground = world.position().y;
    startRecording(world);
    world.player->jump();
    runFor(world, 1.5, frameTime);
    float highest = ground;
    for (const StepSample& sample : stepSamples)
        highest = std::max(highest, sample.position.y);
    return highest - ground;
}

// Walks off the pillar's top, 1.15 above the ground. The capsule first rolls over the rim, and
// the controller ends a fall by snapping onto ground that is near, so the speed is timed over
// the stretch between: from half a unit to 0.65 below the top.
void fallFromThePillar(float frameTime, Figures& figures)
{
    SceneryWorld world;
    world.player->controller->warp(btVector3(0, 3, -10));
    settle(world, frameTime);
    const float top = world.position().y;
    startRecording(world);
    world.player->moveForward = true;
    runFor(world, 1.5, frameTime);
    const float ground = stepSamples.back().position.y;
    const auto upper = timeDownThrough(top - 0.5f);
    const auto lower = timeDownThrough(top - 0.65f);
    const auto leaving = timeDownThrough(top - 0.01f);
    const auto landing = timeDownThrough(ground + 0.01f);
    if (!upper || !lower || !leaving || !landing || *lower <= *upper || top - ground < 1.0f) {
        ADD_FAILURE() << "no fall from the pillar's top at y = " << top << " at 1/" << 1.0f / frameTime << " s";
        return;
    }
    figures.fallSpeed = 0.15 / (*lower - *upper);
    figures.fallTime = *landing - *leaving;
}

// F held for 20 s: strikes follow back to back. Each new strike restarts the strike's progress,
// seen as a rise from one frame to the next.
double strikePeriod(float frameTime)
{
    SceneryWorld world;
    Player& player = *world.player;
    player.swinging = true;
    double time = 0.0;
    double firstStart = -1.0;
    double lastStart = -1.0;
    int starts = 0;
    int strikingFrames = 0;
    const int frames = framesFor(20.0, frameTime);
    for (int frame = 0; frame < frames; ++frame) {
        const float progress = player.strikeProgress;
        player.updateAnimation(frameTime);
        time += frameTime;
        strikingFrames += player.striking;
        if (player.strikeProgress <= progress)
            continue;
        if (starts++ == 0)
            firstStart = time;
        lastStart = time;
    }
    EXPECT_GT(strikingFrames, frames * 3 / 4) << "F held strikes nearly all the time";
    if (starts < 2)
        return 0.0;
    return (lastStart - firstStart) / (starts - 1);
}

Figures measure(float frameTime)
{
    Figures figures;
    figures.walkSpeed = walkSpeed(frameTime);
    figures.jumpLift = jumpLift(frameTime);
    fallFromThePillar(frameTime, figures);
    figures.strikePeriod = strikePeriod(frameTime);
    return figures;
}

TEST(FrameRate, WalkingJumpingFallingAndStrikingAreTheSameFromFiveToTwoHundredFortyFramesASecond)
{
    // At 45 a frame is cut into two steps of 1/90 s, a step length no other rate here has.
    const int rates[] = {5, 10, 15, 20, 30, 45, 60, 144, 240};
    const Figures reference = measure(1.0f / 60.0f);
    EXPECT_NEAR(reference.walkSpeed, 5.0, 0.01);
    EXPECT_GT(reference.jumpLift, 1.15) << "higher than the tops of the rocks and the pillar";
    std::printf("  fps  walk speed  jump lift  fall speed  fall time  strike period\n");
    for (const int rate : rates) {
        const Figures figures = rate == 60 ? reference : measure(1.0f / static_cast<float>(rate));
        std::printf("%5d  %10.3f  %9.3f  %10.3f  %9.3f  %13.3f\n", rate, figures.walkSpeed, figures.jumpLift,
                    figures.fallSpeed, figures.fallTime, figures.strikePeriod);
        const auto near = [&](double value, double expected, const char* what) {
            EXPECT_NEAR(value, expected, 0.03 * expected) << what << " at " << rate << " frames a second";
        };
        near(figures.walkSpeed, reference.walkSpeed, "walking speed");
        near(figures.jumpLift, reference.jumpLift, "jump lift");
        near(figures.fallSpeed, reference.fallSpeed, "fall speed");
        near(figures.fallTime, reference.fallTime, "fall time");
        near(figures.strikePeriod, reference.strikePeriod, "strike period");
    }
    std::fflush(stdout);
}

} // namespace

