// Scripted keys, scroll and cursor through the game's own frames.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "app/Input.h"
#include "audio/Sound.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/ViewFrustum.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <GLFW/glfw3.h>
#include <SDL_mixer.h>
#include <glm/geometric.hpp>
#include <gmock/gmock.h>

#include <algorithm>
#include <utility>

namespace {

// Names the GameTest fixture for these cases; it adds no members, so each case runs on whatever
// game GameTest prepares.
class Input : public GameTest {};

// Each display switch with its key; the game state outlives every test, so the pointers hold.
const struct {
    const char* name;
    int key;
    // Points at the live flag, so a case reads the switch straight after each frame without
    // looking it up by name.
    bool* value;
} toggles[] = {
    {"F2", GLFW_KEY_F2, &gameState.showFps},       {"F3", GLFW_KEY_F3, &gameState.wireframe},
    {"F7", GLFW_KEY_F7, &gameState.showConfig},    {"F8", GLFW_KEY_F8, &gameState.frustumCulling},
    {"F9", GLFW_KEY_F9, &gameState.transparency}, {"P", GLFW_KEY_P, &gameState.paused},
    {"M", GLFW_KEY_M, &gameState.muted},
};

// Runs every toggle in turn in one game, reading each flag's start value afresh, since earlier
// toggles may have left other switches changed.
TEST_F(Input, EachToggleFiresOncePerPressHoweverLongTheKeyIsHeld)
{
    for (const auto& toggle : toggles) {
        SCOPED_TRACE(toggle.name);
        const bool initial = *toggle.value;
        // Three frames with the key down must still show a single inversion; the release and
        // second press then bring the flag back to its start value.
        hold(toggle.key);
        runFrames(3);
        EXPECT_EQ(*toggle.value, !initial) << "held for three frames";
        release(toggle.key);
        runFrame();
        EXPECT_EQ(*toggle.value, !initial);
        hold(toggle.key);
        runFrame();
        release(toggle.key);
        runFrame();
        EXPECT_EQ(*toggle.value, initial) << "pressed again";
        // The frustum follows its switch.
        EXPECT_EQ(gameState.viewFrustum->enabled, gameState.frustumCulling);
    }
    // The loop pressed F8 twice, so culling is back at its start value; expecting false after one
    // more press means the case needs culling to start on.
    hold(GLFW_KEY_F8);
    runFrame();
    EXPECT_FALSE(gameState.frustumCulling);
    EXPECT_FALSE(gameState.viewFrustum->enabled);
}

// A tap puts press and release before the frame, so a frame that only looked at whether the key is
// down would miss it; the case requires the press itself to count.
TEST_F(Input, ATogglePressedAndReleasedBetweenTwoFramesInvertsOnce)
{
    for (const auto& toggle : toggles) {
        SCOPED_TRACE(toggle.name);
        const bool initial = *toggle.value;
        tap(toggle.key);
        runFrame();
        EXPECT_EQ(*toggle.value, !initial) << "the tap counts";
        EXPECT_EQ(gameState.viewFrustum->enabled, gameState.frustumCulling);
        runFrames(2);
        EXPECT_EQ(*toggle.value, !initial) << "and counts once";
        // Two taps before one frame are one press as far as the frame can tell.
        tap(toggle.key);
        tap(toggle.key);
        runFrame();
        EXPECT_EQ(*toggle.value, initial) << "two taps in one gap";
        // Pressed anew before any frame saw the key up after the taps.
        hold(toggle.key);
        runFrame();
        EXPECT_EQ(*toggle.value, !initial) << "held after a tap";
        runFrames(2);
        EXPECT_EQ(*toggle.value, !initial) << "still held";
        // Release then tap in one gap: one more inversion, back to the start value.
        release(toggle.key);
        tap(toggle.key);
        runFrame();
        EXPECT_EQ(*toggle.value, initial) << "released and tapped in one gap";
        EXPECT_EQ(gameState.viewFrustum->enabled, gameState.frustumCulling);
    }
}

// Counts peaks as frames where the height falls right after rising; one jump gives exactly one.
TEST_F(Input, ATappedSpaceJumpsOnceAndOnlyFromTheGround)
{
    settle();
    const float rest = playerPosition().y;
    tap(GLFW_KEY_SPACE);
    float highest = rest;
    int peaks = 0;
    float previous = rest;
    bool rising = false;
    for (int frame = 0; frame < 40; ++frame) {
        runFrame();
        const float y = playerPosition().y;
        highest = std::max(highest, y);
        if (rising && y < previous)
            ++peaks;
        rising = y > previous;
        previous = y;
        // Tapped again in mid-air: nothing to jump from.
        if (frame == 3)
            tap(GLFW_KEY_SPACE);
    }
    EXPECT_GT(highest, rest + 0.5f) << "the tap jumped";
    EXPECT_EQ(peaks, 1) << "one jump, none in mid-air";
    // Forty frames cover the whole flight, so the player ends within 0.05 of the rest height.
    EXPECT_NEAR(playerPosition().y, rest, 0.05f) << "and no jump after landing";
}

TEST_F(Input, TapsOfTheWalkingSwingingAndWarpKeysDoNothing)
{
    Player& player = *gameState.player;
    // Starts off the centre, so a warp by R, which pins the player over (0, 3, 0), would move it
    // far more than the 0.05 allowed below.
    player.controller->warp(btVector3(3.0f, 1.0f, 3.0f));
    settle();
    const glm::vec3 start = playerPosition();
    // Each key is pressed and released before the frame, so a frame that finds it up must set no
    // walking flag and start no swing.
    for (const int key : {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_D, GLFW_KEY_F, GLFW_KEY_R}) {
        tap(key);
        runFrame();
        EXPECT_FALSE(player.moveForward || player.moveBackward || player.moveLeft || player.moveRight) << key;
        EXPECT_FALSE(player.swinging) << key;
    }
    // -1 is the channel value when no clash has started, as the F cases below rely on.
    EXPECT_EQ(gameState.sound->effectChannel, -1) << "no clash";
    EXPECT_LT(glm::distance(playerPosition(), start), 0.05f) << "neither walked nor warped";
}

TEST_F(Input, ATappedEscapeEndsTheLoopAfterTheNextFrame)
{
    runFrame();
    // Delivered by this frame's event poll, after the frame had read Escape as up.
    tap(GLFW_KEY_ESCAPE);
    // Steps the clock by hand and calls the loop directly, because its return is what the case
    // reads; true is taken as the loop ending.
    now += frameStep;
    EXPECT_TRUE(loop->runFrame(now));
}

TEST_F(Input, WalkingFlagsAreSetByPollingAndClearedByTheReleaseEvent)
{
    settle();
    Player& player = *gameState.player;
    // Pressed and released before the next poll: the poll finds the key up.
    onKey(gameState.window, GLFW_KEY_W, 0, GLFW_PRESS, 0);
    onKey(gameState.window, GLFW_KEY_W, 0, GLFW_RELEASE, 0);
    runFrame();
    EXPECT_FALSE(player.moveForward);

    const float startZ = playerPosition().z;
    hold(GLFW_KEY_W);
    runFrames(10);
    EXPECT_TRUE(player.moveForward);
    // Ten frames of W must carry the player more than one unit towards -Z.
    EXPECT_LT(playerPosition().z, startZ - 1.0f) << "W walks towards -Z";
    release(GLFW_KEY_W);
    runFrame();
    EXPECT_FALSE(player.moveForward);
    const glm::vec3 stopped = playerPosition();
    runFrames(5);
    // Five more frames move it under 0.01 in z: walking stops as soon as the flag clears.
    EXPECT_NEAR(playerPosition().z, stopped.z, 0.01f);

    const struct {
        int key;
        // A pointer to member, so one loop checks the flag that belongs to each key.
        bool Player::*flag;
    } keys[] = {{GLFW_KEY_S, &Player::moveBackward}, {GLFW_KEY_A, &Player::moveLeft}, {GLFW_KEY_D, &Player::moveRight}};
    for (const auto& entry : keys) {
        hold(entry.key);
        runFrame();
        EXPECT_TRUE(player.*entry.flag) << entry.key;
        release(entry.key);
        runFrame();
        EXPECT_FALSE(player.*entry.flag) << entry.key;
    }
}

TEST_F(Input, HoldingRPinsThePlayerAboveTheCentreWhateverElseIsHeld)
{
    hold(GLFW_KEY_R);
    hold(GLFW_KEY_D);
    // D stays down throughout, yet each frame must end within 0.4 of the point above the centre.
    for (int frame = 0; frame < 20; ++frame) {
        runFrame();
        // The warp comes before this frame's walk and physics step: one frame's move at most.
        EXPECT_LT(glm::distance(playerPosition(), glm::vec3(0.0f, 3.0f, 0.0f)), 0.4f) << "frame " << frame;
    }
    release(GLFW_KEY_R);
    runFrames(10);
    // Ten frames of D after R goes up carry x past 1, so the walk was only held off by the warp,
    // not cancelled.
    EXPECT_GT(playerPosition().x, 1.0f) << "D walks on once R is up";
}

TEST_F(Input, HoldingSpaceJumpsOncePerLanding)
{
    settle();
    const float rest = playerPosition().y;
    hold(GLFW_KEY_SPACE);
    int takeOffs = 0;
    int peaks = 0;
    float highest = rest;
    bool airborne = false;
    float previous = rest;
    bool rising = false;
    for (int frame = 0; frame < 50; ++frame) {
        runFrame();
        const float y = playerPosition().y;
        highest = std::max(highest, y);
        // More than 0.05 above rest counts as airborne; a take-off is the frame that first crosses
        // that line.
        const bool up = y > rest + 0.05f;
        takeOffs += up && !airborne ? 1 : 0;
        airborne = up;
        // A second jump in mid-air would show as a second peak within one flight.
        if (rising && y < previous)
            ++peaks;
        rising = y > previous;
        previous = y;
    }
    release(GLFW_KEY_SPACE);
    EXPECT_GT(highest, rest + 0.5f);
    // Fifty frames must hold at least two take-offs, so holding Space jumps again after landing.
    EXPECT_GE(takeOffs, 2) << "held through a landing, it jumps again";
    // One peak per take-off means no flight had a second rise.
    EXPECT_EQ(peaks, takeOffs) << "one rise and one fall per jump";
    settle();
    EXPECT_NEAR(playerPosition().y, rest, 0.05f);
}

TEST_F(Input, ScrollZoomsTheViewWithinItsLimitsAndTheFrustumFollows)
{
    const struct {
        double offset;
        float fieldOfView;
    } scrolls[] = {{1.0, 58.0f}, {-1.0, 60.0f}, {100.0, 20.0f}, {-1000.0, 120.0f}};
    for (const auto& scroll : scrolls) {
        onScroll(gameState.window, 0.0, scroll.offset);
        EXPECT_FLOAT_EQ(gameState.camera->fieldOfView, scroll.fieldOfView) << scroll.offset;
    }
    runFrame();
    // The frustum takes its projection from the camera during the frame, hence a frame before
    // comparing.
    EXPECT_EQ(gameState.viewFrustum->projection, gameState.camera->getProjectionMatrix());
}

TEST_F(Input, MouseLookTurnsCameraAndPlayerByTheCursorOffset)
{
    // Fifty pixels right of the centre at 0.2 degrees per pixel gives 10 degrees of yaw.
    moveCursor(512 + 50, 384);
    runFrame();
    EXPECT_FLOAT_EQ(gameState.camera->yaw, 10.0f) << "0.2 degrees per pixel";
    const btVector3 forward = gameState.player->forwardVector;
    EXPECT_GT(std::abs(forward.x()), 0.1f) << "the walk turns with the view";
    // With the cursor back at the centre the next frame adds nothing.
    runFrame();
    EXPECT_FLOAT_EQ(gameState.camera->yaw, 10.0f) << "the cursor went back to the centre";
}

TEST_F(Input, AWindowThatNeverHadTheFocusPlaysOnAndPausesOnlyOnceItLosesIt)
{
    // Never focused yet: three frames must not pause; only a loss after the window had the focus
    // pauses.
    setFocus(false);
    runFrames(3);
    EXPECT_FALSE(gameState.paused) << "a window manager slow to hand over the focus starts no pause";
    setFocus(true);
    runFrame();
    EXPECT_FALSE(gameState.paused);
    setFocus(false);
    runFrame();
    EXPECT_TRUE(gameState.paused);
}

TEST_F(Input, LosingTheFocusPausesTheGameAndAfterPLookingResumesFromWhereverThePointerIs)
{
    const btVector3 forward = gameState.player->forwardVector;
    runFrame();
    setFocus(false);
    // Another window has the focus: GLFW leaves the pointer wherever it goes.
    for (const auto& [x, y] : {std::pair{350.0, 320.0}, std::pair{420.0, 700.0}, std::pair{420.0, 700.0}}) {
        moveCursor(x, y);
        runFrame();
        EXPECT_FLOAT_EQ(gameState.camera->yaw, 0.0f);
        EXPECT_FLOAT_EQ(gameState.camera->pitch, 0.0f);
    }
    EXPECT_EQ(gameState.player->forwardVector, forward) << "the player did not turn either";
    EXPECT_TRUE(gameState.paused);

    setFocus(true);
    moveCursor(900.0, 100.0);
    runFrame();
    EXPECT_TRUE(gameState.paused) << "back with the focus, the game waits for P";
    EXPECT_FLOAT_EQ(gameState.camera->yaw, 0.0f);
    tap(GLFW_KEY_P);
    // The frame that reads P began paused, so the cursor at (900, 100) still turns nothing.
    moveCursor(900.0, 100.0);
    runFrame();
    EXPECT_FALSE(gameState.paused);
    EXPECT_FLOAT_EQ(gameState.camera->yaw, 0.0f) << "the frame that read P started paused";
    // Were this place taken as an offset it would be 388 pixels right, 77.6 degrees of yaw; it
    // must instead become the new start.
    moveCursor(900.0, 100.0);
    runFrame();
    EXPECT_FLOAT_EQ(gameState.camera->yaw, 0.0f) << "the pointer's new place is a start, not a turn";
    EXPECT_FLOAT_EQ(gameState.camera->pitch, 0.0f);
    // Ten right and five down from the centre give 2 degrees of yaw and 1 of pitch.
    moveCursor(512 + 10, 384 + 5);
    runFrame();
    EXPECT_FLOAT_EQ(gameState.camera->yaw, 2.0f) << "looking goes on from the centre";
    EXPECT_FLOAT_EQ(gameState.camera->pitch, 1.0f);
}

// Each frame's clash is told apart by clearing the channel the last one left: a finished clash
// keeps its chunk on its channel, so the chunk alone would not show a new start.
TEST_F(Input, HoldingFStartsAClashOnEveryFrame)
{
    Sound& sound = *gameState.sound;
    ASSERT_NE(sound.clashSound, nullptr);
    hold(GLFW_KEY_F);
    for (int frame = 0; frame < 5; ++frame) {
        // Clearing the channel each frame makes a value of zero or more proof of a clash started
        // in this frame.
        sound.effectChannel = -1;
        runFrame();
        ASSERT_GE(sound.effectChannel, 0) << "held frame " << frame << " starts a clash";
        EXPECT_EQ(Mix_GetChunk(sound.effectChannel), sound.clashSound) << "held frame " << frame;
    }
    release(GLFW_KEY_F);
    // Cleared once more, so any clash seen after the release would have to be new.
    sound.effectChannel = -1;
    runFrame();
    EXPECT_EQ(sound.effectChannel, -1) << "no clash once F is up";
}

TEST_F(Input, FWithoutAChargeSwingsAndClashesButDestroysNothing)
{
    Player& player = *gameState.player;
    // Puts the player near the plant at (-5.25, 5.25), then requires it within 1.75 of that point
    // after settling.
    player.controller->warp(btVector3(-5.25f, 1.0f, 5.25f));
    settle();
    ASSERT_LT(glm::distance(playerPosition(), glm::vec3(-5.25f, 0.0f, 5.25f)), 1.75f) << "within reach of the plant";
    ASSERT_FALSE(player.charged);

    hold(GLFW_KEY_F);
    runFrames(3);
    EXPECT_TRUE(player.swinging);
    EXPECT_GE(gameState.sound->effectChannel, 0) << "the clash plays";
    // Without a charge the one red plant remains, none is counted destroyed, and the output has no
    // destruction line.
    EXPECT_EQ(gameState.plants->redCount, 1u);
    EXPECT_EQ(gameState.plants->destroyedCount, 0u);
    EXPECT_THAT(output(), ::testing::Not(::testing::HasSubstr(" destroyed plant ")));
    release(GLFW_KEY_F);
    runFrame();
    EXPECT_FALSE(player.swinging);
}

}
