// Pause and mute through the player's own keys and the window's focus, in the game's own frames.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "audio/Sound.h"
#include "text/Hud.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"

#include <GLFW/glfw3.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Composes the HUD as it would be laid out now and reports whether any whole line equals the text
// exactly. A line that only contains the text does not count, so callers pass the full line,
// leading space included.
bool hudShows(const char* text)
{
    const HudLines hud = Hud::compose();
    for (int index = 0; index < hud.count; ++index) {
        if (std::strcmp(hud.lines[static_cast<std::size_t>(index)].text, text) == 0)
            return true;
    }
    return false;
}

// Everything that play moves on: the field, the power-ups, the player, the camera and the
// loop's game cadences.
struct PlayState {
    // Each field holds a copy, not a reference, so a snapshot taken before the paused frames can
    // later be compared with one taken after them.
    double codes[Plants::fieldSide][Plants::fieldSide];
    glm::mat4 matrices[Plants::fieldSide][Plants::fieldSide];
    unsigned green;
    unsigned red;
    unsigned destroyed;
    std::vector<glm::vec3> live;
    std::vector<glm::vec3> waiting;
    glm::vec3 position;
    btVector3 forward;
    bool charged;
    bool striking;
    float strikeProgress;
    float pendulumPhase;
    glm::vec3 eye;
    float yaw;
    float pitch;
    double tenth;
    double second;

    // Most values come from the global gameState. The loop only supplies the two cadence timers.
    // The {} initialisation zeroes every member before the copies fill them in.
    static PlayState of(const FrameLoop& loop)
    {
        const Plants& plants = *gameState.plants;
        const Player& player = *gameState.player;
        PlayState state{};
        for (int row = 0; row < Plants::fieldSide; ++row) {
            for (int column = 0; column < Plants::fieldSide; ++column) {
                state.codes[row][column] = plants.slotCodes[row][column];
                state.matrices[row][column] = plants.slotMatrices[row][column];
            }
        }
        state.green = plants.greenCount;
        state.red = plants.redCount;
        state.destroyed = plants.destroyedCount;
        state.live = gameState.powerUps->live;
        state.waiting = gameState.powerUps->waiting;
        state.position = player.characterPosition();
        state.forward = player.forwardVector;
        state.charged = player.charged;
        state.striking = player.striking;
        state.strikeProgress = player.strikeProgress;
        state.pendulumPhase = player.pendulumPhase;
        state.eye = gameState.camera->position;
        state.yaw = gameState.camera->yaw;
        state.pitch = gameState.camera->pitch;
        state.tenth = loop.tenthElapsed();
        state.second = loop.secondElapsed();
        return state;
    }
};

// Every comparison is exact, floats and matrices included. A paused frame must leave these values
// untouched, and a small drift would still fail. Field failures carry the row and column, or the
// part of play they belong to.
void expectSame(const PlayState& a, const PlayState& b)
{
    for (int row = 0; row < Plants::fieldSide; ++row) {
        for (int column = 0; column < Plants::fieldSide; ++column) {
            EXPECT_EQ(a.codes[row][column], b.codes[row][column]) << row << ", " << column;
            EXPECT_EQ(a.matrices[row][column], b.matrices[row][column]) << row << ", " << column;
        }
    }
    EXPECT_EQ(a.green, b.green);
    EXPECT_EQ(a.red, b.red);
    EXPECT_EQ(a.destroyed, b.destroyed) << "points";
    EXPECT_EQ(a.live, b.live) << "power-ups";
    EXPECT_EQ(a.waiting, b.waiting) << "power-ups";
    EXPECT_EQ(a.position, b.position) << "player position";
    EXPECT_EQ(a.forward, b.forward) << "player heading";
    EXPECT_EQ(a.charged, b.charged);
    EXPECT_EQ(a.striking, b.striking);
    EXPECT_EQ(a.strikeProgress, b.strikeProgress) << "animation";
    EXPECT_EQ(a.pendulumPhase, b.pendulumPhase) << "animation";
    EXPECT_EQ(a.eye, b.eye) << "camera";
    EXPECT_EQ(a.yaw, b.yaw) << "camera";
    EXPECT_EQ(a.pitch, b.pitch) << "camera";
    EXPECT_EQ(a.tenth, b.tenth) << "tenth-of-a-second cadence";
    EXPECT_EQ(a.second, b.second) << "one-second cadence";
}

class Pause : public GameTest {};

TEST_F(Pause, SixHundredPausedFramesChangeNothingAndPlayGoesOnFromWhereItStood)
{
    settle();
    // A power-up on its way down, and the robot mid-walk.
    gameState.powerUps->live[0].y = 20.0f;
    hold(GLFW_KEY_W);
    runFrames(5);
    // The five frames with W held put the player mid-move, so the frozen snapshot has motion that
    // a leaky pause would carry on.
    ASSERT_TRUE(gameState.player->moveForward);

    tap(GLFW_KEY_P);
    runFrame();
    ASSERT_TRUE(gameState.paused);
    // W is let go only once the game is paused, so the key changes state while play is frozen.
    release(GLFW_KEY_W);
    const PlayState frozen = PlayState::of(*loop);
    // Both values are reset to markers. A refilled fpsText shows the title's counter still ran
    // during the pause. An effectChannel still at -1 shows no effect sound was started.
    gameState.fpsText.clear();
    gameState.sound->effectChannel = -1;

    // Every key of play, and the mouse, for 600 frames.
    for (int frame = 0; frame < 600; ++frame) {
        // The first 300 frames hold every play key and the last 300 release them, so both held
        // keys and newly released keys are tried. Frame 450 adds a fresh Space tap on top.
        const bool holding = frame < 300;
        for (const int key : {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_F, GLFW_KEY_R, GLFW_KEY_SPACE})
            holding ? hold(key) : release(key);
        if (frame == 450)
            tap(GLFW_KEY_SPACE);
        // The cursor is put at the same off-centre point on each frame. Yaw and pitch in the final
        // snapshot must still match the frozen ones.
        moveCursor(512 + 40, 384 - 20);
        runFrame();
        // Frame 299 is the last one with the keys held down.
        if (frame == 299) {
            EXPECT_FALSE(gameState.player->moveForward) << "W held while paused";
            EXPECT_FALSE(gameState.player->swinging) << "F held while paused";
        }
    }
    expectSame(frozen, PlayState::of(*loop));
    EXPECT_EQ(gameState.sound->effectChannel, -1) << "no clash";
    EXPECT_TRUE(gameState.paused);
    EXPECT_TRUE(hudShows("PAUSED"));
    EXPECT_FALSE(gameState.fpsText.empty()) << "the title's frame count goes on";

    tap(GLFW_KEY_P);
    runFrame();
    EXPECT_FALSE(gameState.paused);
    EXPECT_FALSE(hudShows("PAUSED"));
    expectSame(frozen, PlayState::of(*loop)); // the frame that read P started paused

    // This is the first frame that plays after the pause.
    runFrame();
    const PlayState resumed = PlayState::of(*loop);
    const auto step = static_cast<float>(frameStep);
    // The power-up set to y = 20 must be exactly one frameStep times descentSpeed lower. If the
    // 600 paused frames had counted as time, it would be much further down.
    EXPECT_EQ(resumed.live[0].y, frozen.live[0].y - step * PowerUps::descentSpeed) << "one frame further down";
    // The one-second cadence moves on by exactly one frame, so none of the paused time was added
    // to it.
    EXPECT_NEAR(resumed.second, frozen.second + frameStep, 1e-9);
    EXPECT_NE(resumed.matrices[0][3], frozen.matrices[0][3]) << "the red plant grows again";
    // The Space tapped while paused was used up then: no jump now.
    for (int frame = 0; frame < 10; ++frame) {
        runFrame();
        // For ten frames the player's height stays within 0.05 of its frozen value, so no jump
        // started.
        EXPECT_NEAR(playerPosition().y, frozen.position.y, 0.05f);
    }
}

TEST_F(Pause, LosingTheFocusPausesMusicAndPlayUntilPResumesThem)
{
    const Sound& sound = *gameState.sound;
    // The music must already have a channel, or the Mix_ calls below would query no channel.
    ASSERT_GE(sound.musicChannel, 0);
    runFrame();
    EXPECT_EQ(Mix_Paused(sound.musicChannel), 0);

    // Losing the window's focus pauses play on the next frame, and the music with it.
    setFocus(false);
    runFrame();
    EXPECT_TRUE(gameState.paused);
    EXPECT_EQ(Mix_Paused(sound.musicChannel), 1) << "the music holds where it is";
    // Regaining focus and running three frames resumes nothing. Only P does.
    setFocus(true);
    runFrames(3);
    EXPECT_TRUE(gameState.paused) << "only P resumes";
    EXPECT_EQ(Mix_Paused(sound.musicChannel), 1);

    tap(GLFW_KEY_P);
    runFrame();
    EXPECT_FALSE(gameState.paused);
    EXPECT_EQ(Mix_Paused(sound.musicChannel), 0);
    EXPECT_EQ(Mix_Playing(sound.musicChannel), 1) << "and goes on";
}

TEST_F(Pause, WhilePausedTheDisplaySwitchesMuteAndEscapeWorkAsAlways)
{
    tap(GLFW_KEY_P);
    runFrame();
    ASSERT_TRUE(gameState.paused);
    // Each key is paired with the flag it must flip. One tap and one frame per key, so each change
    // can be traced to its key.
    const struct {
        int key;
        bool* value;
    } switches[] = {{GLFW_KEY_F2, &gameState.showFps},        {GLFW_KEY_F3, &gameState.wireframe},
                    {GLFW_KEY_F7, &gameState.showConfig},     {GLFW_KEY_F8, &gameState.frustumCulling},
                    {GLFW_KEY_F9, &gameState.transparency},   {GLFW_KEY_M, &gameState.muted}};
    for (const auto& entry : switches) {
        const bool before = *entry.value;
        tap(entry.key);
        runFrame();
        EXPECT_NE(*entry.value, before) << "key " << entry.key;
    }
    EXPECT_TRUE(gameState.paused);
    tap(GLFW_KEY_ESCAPE);
    // The loop is driven directly here so that its return value can be read. True means Escape
    // asked the game to end, even while paused.
    EXPECT_TRUE(loop->runFrame(now += frameStep)) << "Escape ends the game";
}

TEST_F(Pause, MSilencesMusicAndEffectsTogetherAndASecondMRestoresThem)
{
    const Sound& sound = *gameState.sound;
    // 26 is the music channel's own volume, about a fifth of MIX_MAX_VOLUME (128 / 5 = 25.6).
    constexpr int musicVolume = 26;
    runFrame();
    // A volume of -1 queries the master volume without changing it.
    ASSERT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    EXPECT_FALSE(hudShows(" M - Sound: "));

    tap(GLFW_KEY_M);
    runFrame();
    EXPECT_TRUE(gameState.muted);
    // Mute works through the master volume alone. This is why the music channel's own volume of 26
    // is still there once the second M restores it.
    EXPECT_EQ(Mix_MasterVolume(-1), 0) << "every channel, music and effects";
    EXPECT_EQ(Mix_Playing(sound.musicChannel), 1) << "the music plays on, unheard";
    EXPECT_TRUE(hudShows(" M - Sound: "));

    tap(GLFW_KEY_M);
    runFrame();
    EXPECT_FALSE(gameState.muted);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(sound.musicChannel, -1), musicVolume) << "the music at its own fifth again";
    EXPECT_FALSE(hudShows(" M - Sound: "));
}

}
