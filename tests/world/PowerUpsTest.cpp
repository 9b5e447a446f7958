#include "world/PowerUps.h"

#include "WorldFixture.h"
#include "audio/Sound.h"
#include "world/Camera.h"
#include "world/Player.h"
#include "world/ViewFrustum.h"

#include <SDL_mixer.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gmock/gmock.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr float frame = 1.0f / 60.0f;

// A chunk of silence that owns its samples, as a loaded sound does: the mixer thread may still
// be playing it until the Sound frees it, so its samples must live exactly as long.
Mix_Chunk* silentChunk(Uint32 bytes)
{
    auto* samples = static_cast<Uint8*>(SDL_calloc(bytes, 1));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples, bytes);
    // Mix_FreeChunk releases the samples with SDL_free.
    chunk->allocated = 1;
    return chunk;
}

const std::vector<glm::vec3> startPositions{{-8, 3, -6}, {8, 3, -6}, {-8, 3, 6}, {8, 3, 6}, {0, 3, -10}, {0, 3, 10}};

class PowerUpsTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        for (const glm::vec3& position : startPositions)
            powerUps.addPowerUp(position);
    }

    // Collects the listed start power-ups, in this order.
    void collectStart(std::initializer_list<int> indices)
    {
        for (int index : indices) {
            const glm::vec3 position = startPositions[index];
            ASSERT_TRUE(powerUps.collect(position.x, position.y, position.z));
        }
    }

    ViewFrustum frustum;
    PowerUps powerUps{nullptr, &frustum};
};

}

TEST_F(PowerUpsTest, AddedPowerUpsAreAllLiveInTheirOrder)
{
    EXPECT_EQ(powerUps.activeCount, 6);
    EXPECT_EQ(powerUps.live, startPositions);
    EXPECT_TRUE(powerUps.waiting.empty());
}

TEST_F(PowerUpsTest, CollectionReachIsHalfAUnitBoundIncluded)
{
    struct Case {
        const char* name;
        glm::vec3 character;
        bool collects;
    };
    const Case cases[] = {
        {"exactly 0.5 below", {8, 2.5f, -6}, true},
        {"exactly 0.5 aside", {8.5f, 3, -6}, true},
        {"just beyond 0.5", {8, 2.4999f, -6}, false},
        {"standing on the rock below", {8, 1.8f, -6}, false},
        {"at the centre", {8, 3, -6}, true},
    };
    for (const Case& c : cases) {
        PowerUps fresh(nullptr, &frustum);
        for (const glm::vec3& position : startPositions)
            fresh.addPowerUp(position);
        EXPECT_EQ(fresh.collect(c.character.x, c.character.y, c.character.z), c.collects) << c.name;
        EXPECT_EQ(fresh.activeCount, c.collects ? 5 : 6) << c.name;
        EXPECT_EQ(fresh.live.size(), static_cast<std::size_t>(fresh.activeCount)) << c.name;
        EXPECT_EQ(fresh.waiting.size(), c.collects ? 1u : 0u) << c.name;
    }
}

TEST_F(PowerUpsTest, TwoInReachChargeOnceWithOneSoundAndOneLine)
{
    // The energy sound is a second of silence on SDL's dummy output, so it still plays when
    // counted.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Sound sound;
    ASSERT_TRUE(sound.soundSystem);
    Mix_FreeChunk(sound.energySound);
    sound.energySound = silentChunk(44100 * 4);
    gameState.sound = &sound;

    Player player;
    player.createController();
    gameState.player = &player;
    powerUps.addPowerUp({0.2f, 0, 0.3f});
    powerUps.addPowerUp({-0.3f, 0.1f, 0});

    const int playingBefore = Mix_Playing(-1);
    testing::internal::CaptureStdout();
    powerUps.checkCollection();
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(player.charged);
    EXPECT_EQ(printed, " collected powerUp \n");
    EXPECT_EQ(Mix_Playing(-1) - playingBefore, 1);
    EXPECT_EQ(powerUps.activeCount, 6);
    EXPECT_EQ(powerUps.live, startPositions) << "the others stay live, in their order";
    EXPECT_THAT(powerUps.waiting, testing::ElementsAre(glm::vec3(0.2f, 0, 0.3f), glm::vec3(-0.3f, 0.1f, 0)));

    // Nothing in reach: no charge is taken away, nothing printed.
    player.charged = false;
    testing::internal::CaptureStdout();
    powerUps.checkCollection();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(player.charged);
    gameState.sound = nullptr;
    gameState.player = nullptr;
}

TEST_F(PowerUpsTest, WithoutSoundCollectionStillCharges)
{
    Player player;
    player.createController();
    player.controller->warp(btVector3(0, 3, 10));
    gameState.player = &player;
    testing::internal::CaptureStdout();
    powerUps.checkCollection();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " collected powerUp \n");
    EXPECT_TRUE(player.charged);
    gameState.player = nullptr;
}

TEST_F(PowerUpsTest, NothingWaitingMeansNoDraw)
{
    powerUps.spawn();
    EXPECT_EQ(nextRandom(), 41) << "spawn drew a random number with nothing to bring back";
    EXPECT_EQ(powerUps.activeCount, 6);
}

TEST_F(PowerUpsTest, TheOldestWaitingComesBackWhenTheDrawIsOne)
{
    collectStart({3, 0, 1, 2, 5}); // one left live: each second draws below 3
    // The run's draws below 3 are 41 % 3 = 2, 18467 % 3 = 2, 6334 % 3 = 1.
    powerUps.spawn();
    powerUps.spawn();
    EXPECT_EQ(powerUps.activeCount, 1);
    powerUps.spawn();
    EXPECT_EQ(powerUps.activeCount, 2);
    ASSERT_EQ(powerUps.live.size(), 2u);
    EXPECT_EQ(powerUps.live[1], glm::vec3(8, 30, 6)) << "the first collected, 30 units up";
    EXPECT_THAT(powerUps.waiting, testing::ElementsAre(startPositions[0], startPositions[1], startPositions[2],
                                                       startPositions[5]));
}

// The chance of a return shrinks with the power-ups still live: one draw below 3 x live per
// second, and only a 1 brings one back. The run's draws below 9 are 5, 8, 7, 4, 8, 1; below 15
// the first 1 is the thirteenth. A range of 3, or of the live count alone, would bring one back
// in the third second.
TEST_F(PowerUpsTest, WithSeveralLiveTheDrawRangeIsThreeTimesTheLiveCount)
{
    struct Case {
        int live;
        int secondOfReturn;
    };
    for (const Case c : {Case{3, 6}, Case{5, 13}}) {
        resetRandom();
        PowerUps fresh(nullptr, &frustum);
        for (const glm::vec3& position : startPositions)
            fresh.addPowerUp(position);
        for (int index = 0; index < 6 - c.live; ++index)
            ASSERT_TRUE(fresh.collect(startPositions[index].x, startPositions[index].y, startPositions[index].z));
        int second = 0;
        while (fresh.activeCount == c.live && second < 100) {
            fresh.spawn();
            ++second;
        }
        EXPECT_EQ(second, c.secondOfReturn) << c.live << " live";
        EXPECT_EQ(fresh.activeCount, c.live + 1) << c.live << " live";
    }
}

TEST_F(PowerUpsTest, WithNoneLiveTheOldestComesBackAtOnceWithoutADraw)
{
    collectStart({4, 0, 1, 2, 3, 5});
    ASSERT_EQ(powerUps.activeCount, 0);
    powerUps.spawn();
    EXPECT_EQ(nextRandom(), 41) << "an empty range must not be drawn from";
    EXPECT_EQ(powerUps.activeCount, 1);
    EXPECT_THAT(powerUps.live, testing::ElementsAre(glm::vec3(0, 30, -10)));
    EXPECT_EQ(powerUps.waiting.size(), 5u);
}

TEST_F(PowerUpsTest, AReturningPowerUpDropsForFivePointFourSecondsAndRestsAtThreeOrJustBelow)
{
    collectStart({0, 1, 2, 3, 4, 5});
    powerUps.spawn();
    ASSERT_EQ(powerUps.live.size(), 1u);
    int frames = 0;
    bool collectedOnTheWay = false;
    while (powerUps.live[0].y > 3.0f && frames < 1000) {
        powerUps.descend(frame);
        ++frames;
        // Half-way down it can already be collected; the copy keeps this run undisturbed.
        if (frames == 150) {
            PowerUps copy = powerUps;
            collectedOnTheWay = copy.collect(-8, copy.live[0].y, -6);
        }
    }
    EXPECT_TRUE(collectedOnTheWay);
    EXPECT_NEAR(static_cast<float>(frames) * frame, 5.4f, 2 * frame);
    const float rest = powerUps.live[0].y;
    EXPECT_LE(rest, 3.0f);
    EXPECT_GT(rest, 3.0f - 5 * frame);
    for (int index = 0; index < 120; ++index)
        powerUps.descend(frame);
    EXPECT_EQ(powerUps.live[0].y, rest) << "no further drop once below the hover height";
    EXPECT_FLOAT_EQ(powerUps.live[0].x, -8.0f);
    EXPECT_FLOAT_EQ(powerUps.live[0].z, -6.0f);
}

TEST_F(PowerUpsTest, HoveringPowerUpsNeverMove)
{
    for (int index = 0; index < 600; ++index)
        powerUps.descend(frame);
    EXPECT_EQ(powerUps.live, startPositions);
}

TEST_F(PowerUpsTest, APowerUpBehindTheViewIsCulledButStillCollectable)
{
    Camera camera; // at the origin, looking towards -Z
    frustum.update(camera);
    const auto placed = [](glm::vec3 position) { return glm::translate(glm::mat4(1.0f), position); };
    EXPECT_TRUE(powerUps.isPowerUpVisible(placed(startPositions[4])));
    EXPECT_FALSE(powerUps.isPowerUpVisible(placed(startPositions[5])));
    // The sphere reaches 0.2 * sqrt(3) around the centre: just beyond the far plane at 40 it
    // still shows, further out it does not.
    EXPECT_TRUE(powerUps.isPowerUpVisible(placed({0, 0, -40.3f})));
    EXPECT_FALSE(powerUps.isPowerUpVisible(placed({0, 0, -40.4f})));
    frustum.enabled = false;
    EXPECT_TRUE(powerUps.isPowerUpVisible(placed(startPositions[5])));
    EXPECT_TRUE(powerUps.collect(0, 3, 10));
}
