// The game's own steps for the frame loop.
#include "app/GameFrameSteps.h"

#include "app/GameState.h"
#include "world/Plants.h"
#include "world/PowerUps.h"
#include "world/Random.h"
#include "world/ViewFrustum.h"

#include <gtest/gtest.h>

namespace {

// Seeding and spawning share the generator, so their order decides which draw each gets. With
// one empty slot and one power-up waiting each draws once: seeding first gets the run's first
// draw, 41 (below 65: 41), and spawning the second, 18467 (below 3: 2, nothing returns). The
// other way round the slot would get 18467 below 65, 7.
TEST(GameFrameSteps, EverySecondThePlantsAreSeededBeforeThePowerUpsSpawn)
{
    gameState = GameState{};
    ViewFrustum frustum;
    gameState.viewFrustum = &frustum;
    Plants plants;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            plants.slotCodes[row][column] = 40;
    }
    plants.slotCodes[3][3] = 0;
    plants.greenCount = 15;
    plants.redCount = 0;
    PowerUps powerUps(nullptr, &frustum);
    powerUps.addPowerUp({0, 3, 0});
    powerUps.addPowerUp({5, 3, 0});
    ASSERT_TRUE(powerUps.collect(5, 3, 0));
    gameState.plants = &plants;
    gameState.powerUps = &powerUps;
    resetRandom();

    gameFrameSteps().secondCadence();

    EXPECT_EQ(plants.slotCodes[3][3], 41.0);
    EXPECT_EQ(powerUps.activeCount, 1);
    EXPECT_EQ(powerUps.waiting.size(), 1u);
    gameState = GameState{};
}

}
