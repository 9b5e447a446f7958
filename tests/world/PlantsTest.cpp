/*
 * Tests the 4×4 plant field. Each slot holds a code: red, green, or another number drawn for an
 * empty slot. Each slot also holds a model matrix placed on a 3.5-unit grid. The tests check the
 * starting layout, once-a-second seeding, compounding growth up to a cap, disintegration of red
 * plants within reach, the slot text and frustum culling. The fixture resets the shared game state
 * and the random source before each test, so the drawn codes checked below are the same on every
 * run.
 */
#include "world/Plants.h"

#include "app/GameState.h"
#include "world/Camera.h"
#include "world/Random.h"
#include "world/ViewFrustum.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Slot codes for a red and a green plant. Every other value marks an empty slot.
constexpr double red = 20;
constexpr double green = 40;

class PlantsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the shared game state before pointing it at this fixture's frustum.
        gameState = GameState{};
        gameState.viewFrustum = &frustum;
        resetRandom();
    }

    // Empties the field, then plants the listed slots, keeping the counters true.
    static void layOut(Plants& plants, std::initializer_list<std::tuple<int, int, double>> slots)
    {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                plants.slotCodes[row][column] = 0;
        }
        plants.greenCount = plants.redCount = 0;
        for (const auto& [row, column, code] : slots) {
            plants.slotCodes[row][column] = code;
            plants.placePlant(row, column);
            // Picks the counter by reference and increments whichever one the code selects.
            ++(code == red ? plants.redCount : plants.greenCount);
        }
    }

    static int countCode(const Plants& plants, double code)
    {
        int count = 0;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                count += plants.slotCodes[row][column] == code;
        }
        return count;
    }

    ViewFrustum frustum;
};

bool isPlanted(double code)
{
    return code == red || code == green;
}

}

TEST_F(PlantsTest, EveryRunStartsWithOneRedPlantInRowZeroColumnThree)
{
    Plants plants;
    EXPECT_EQ(plants.redCount, 1u);
    EXPECT_EQ(plants.greenCount, 0u);
    EXPECT_EQ(plants.destroyedCount, 0u);
    EXPECT_EQ(plants.slotCodes[0][3], red);
    EXPECT_EQ(countCode(plants, red), 1);
    // The empty slots keep the number drawn for them.
    EXPECT_EQ(plants.slotCodes[0][0], 1);
    EXPECT_EQ(plants.slotCodes[0][1], 27);
    EXPECT_EQ(plants.slotCodes[0][2], 14);
    // Row 0 lies at x = (0 - 1.5) · 3.5 = -5.25 and column 3 at z = 5.25. A new plant is placed at
    // half size.
    const glm::mat4 expected = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-5.25f, 0, 5.25f)), glm::vec3(0.5f));
    EXPECT_EQ(plants.slotMatrices[0][3], expected);
    EXPECT_EQ(plants.slotMatrices[0][0], glm::mat4(1.0f)) << "an empty slot keeps the identity";
    EXPECT_EQ(plants.frustum, &frustum);
}

TEST_F(PlantsTest, SeedingLeavesPlantsAloneAndPlantsAtMostOnePerRow)
{
    Plants plants;
    int seconds = 0;
    while (plants.greenCount + plants.redCount < 16 && seconds < 2000) {
        // A copy of the whole field, kept so each slot can be compared with its state before this
        // second.
        Plants before = plants;
        plants.seed();
        ++seconds;
        for (int row = 0; row < 4; ++row) {
            int sprouted = 0;
            for (int column = 0; column < 4; ++column) {
                const double was = before.slotCodes[row][column];
                const double now = plants.slotCodes[row][column];
                if (isPlanted(was)) {
                    ASSERT_EQ(now, was) << "second " << seconds << " slot " << row << "," << column;
                    ASSERT_EQ(plants.slotMatrices[row][column], before.slotMatrices[row][column]);
                } else if (isPlanted(now)) {
                    ++sprouted;
                    // Placed at half size on its grid point.
                    ASSERT_EQ(plants.slotMatrices[row][column][1][1], 0.5f);
                    ASSERT_EQ(plants.slotMatrices[row][column][3],
                              glm::vec4((static_cast<float>(row) - 1.5f) * 3.5f, 0,
                                        (static_cast<float>(column) - 1.5f) * 3.5f, 1));
                }
            }
            // Seeding may sprout at most one plant in each row per second.
            ASSERT_LE(sprouted, 1) << "second " << seconds << " row " << row;
        }
        ASSERT_EQ(plants.redCount, static_cast<unsigned>(countCode(plants, red)));
        ASSERT_EQ(plants.greenCount, static_cast<unsigned>(countCode(plants, green)));
    }
    EXPECT_EQ(plants.greenCount + plants.redCount, 16u) << "the field fills up in the end";
}

TEST_F(PlantsTest, GrowthScalesEverySlotFasterInHeightThanWidth)
{
    Plants plants;
    layOut(plants, {{1, 2, green}});
    const float dt = 1.0f / 60.0f;
    plants.grow(dt);
    // Each call multiplies height by 1 + dt · 0.018 and width by 1 + dt · 0.015.
    const float height = static_cast<float>(1.0 + double(dt) * 0.018);
    const float width = static_cast<float>(1.0 + double(dt) * 0.015);
    EXPECT_FLOAT_EQ(plants.slotMatrices[1][2][1][1], 0.5f * height);
    EXPECT_FLOAT_EQ(plants.slotMatrices[1][2][0][0], 0.5f * width);
    EXPECT_FLOAT_EQ(plants.slotMatrices[1][2][2][2], 0.5f * width);
    EXPECT_EQ(plants.slotMatrices[1][2][3], glm::vec4(-1.75f, 0, 1.75f, 1)) << "growing never moves a plant";
    // An empty slot's identity matrix is scaled as well, starting from a height of 1.
    EXPECT_FLOAT_EQ(plants.slotMatrices[0][0][1][1], height) << "empty slots grow too";

    for (int frame = 1; frame < 600; ++frame)
        plants.grow(dt);
    // 600 frames of 1/60 s compound to about 0.5 · e^0.18 ≈ 0.599 in height and 0.5 · e^0.15 ≈
    // 0.581 in width.
    EXPECT_NEAR(plants.slotMatrices[1][2][1][1], 0.60f, 0.005f) << "ten seconds of growth";
    EXPECT_NEAR(plants.slotMatrices[1][2][0][0], 0.58f, 0.005f);

    plants.placePlant(1, 2);
    EXPECT_FLOAT_EQ(plants.slotMatrices[1][2][1][1], 0.5f) << "a new plant starts at half size again";
}

TEST_F(PlantsTest, GrowthStopsAtThreeTimesThePlantedSizeAfterAboutSixtyOneSeconds)
{
    // Three frame lengths check that the cap is reached at about the same time however the time is
    // cut.
    for (const float dt : {1.0f / 60.0f, 0.1f, 0.25f}) {
        Plants plants;
        layOut(plants, {{2, 1, green}});
        const glm::mat4& slot = plants.slotMatrices[2][1];
        float seconds = 0.0f;
        while (seconds < 60.0f - dt) {
            plants.grow(dt);
            seconds += dt;
        }
        EXPECT_LT(slot[1][1], 1.5f) << "still growing after a minute, steps of " << dt << " s";
        EXPECT_GT(slot[1][1], 1.4f) << "steps of " << dt << " s";
        while (seconds < 62.0f) {
            plants.grow(dt);
            seconds += dt;
        }
        EXPECT_FLOAT_EQ(slot[1][1], 1.5f) << "three times the planted half size, steps of " << dt << " s";
        const float width = slot[0][0];
        // Both axes compound over the same time, so when height has tripled, width has grown by
        // 3^(0.015/0.018) ≈ 2.50, giving about 1.25.
        EXPECT_NEAR(width, 0.5f * std::pow(3.0f, 0.015f / 0.018f), 0.01f) << "steps of " << dt << " s";
        for (int frame = 0; frame < 1000; ++frame)
            plants.grow(dt);
        EXPECT_EQ(slot[1][1], 1.5f) << "and no taller, steps of " << dt << " s";
        EXPECT_EQ(slot[0][0], width);
        EXPECT_EQ(slot[2][2], width);
        // Row 2 and column 1 place the plant at x = 1.75 and z = -1.75.
        EXPECT_EQ(slot[3], glm::vec4(1.75f, 0, -1.75f, 1));
        EXPECT_FLOAT_EQ(plants.slotMatrices[0][0][1][1], 1.5f) << "an empty slot stops as well";
    }
}

TEST_F(PlantsTest, DisintegrationReachesRedPlantsCloserThanOneAndThreeQuarters)
{
    // The red plant at row 1, column 1 stands on (-1.75, 0, -1.75).
    struct Case {
        const char* name;
        glm::vec3 position;
        bool destroys;
    };
    // Reach is the full 3D distance from the plant's base and must be strictly under 1.75. At a
    // height of 0.8, 1.5 across gives √(2.25 + 0.64) ≈ 1.70, which is within reach. 1.6 across
    // gives √(2.56 + 0.64) ≈ 1.79, which is not.
    const Case cases[] = {
        {"1.5 away at character height", {-1.75f + 1.5f, 0.8f, -1.75f}, true},
        {"1.6 away at character height", {-1.75f + 1.6f, 0.8f, -1.75f}, false},
        {"exactly 1.75 away on the ground", {-1.75f, 0, -1.75f + 1.75f}, false},
        {"just inside 1.75 on the ground", {-1.75f, 0, -1.75f + 1.7499f}, true},
        {"right on the base", {-1.75f, 0, -1.75f}, true},
        {"next to a green plant only", {1.75f, 0.8f, 1.75f}, false},
    };
    for (const Case& c : cases) {
        Plants plants;
        layOut(plants, {{1, 1, red}, {2, 2, green}});
        // A non-zero start shows that a destruction adds exactly one to the count.
        plants.destroyedCount = 4;
        const bool destroyed = plants.disintegrate(c.position.x, c.position.y, c.position.z);
        EXPECT_EQ(destroyed, c.destroys) << c.name;
        EXPECT_EQ(plants.slotCodes[1][1], c.destroys ? 0.0 : red) << c.name;
        EXPECT_EQ(plants.redCount, c.destroys ? 0u : 1u) << c.name;
        EXPECT_EQ(plants.destroyedCount, c.destroys ? 5u : 4u) << c.name;
        EXPECT_EQ(plants.slotCodes[2][2], green) << c.name << ": green plants are never removed";
        EXPECT_EQ(plants.greenCount, 1u) << c.name;
    }
}

TEST_F(PlantsTest, ADisintegratedSlotCanBeSeededAgain)
{
    Plants plants;
    layOut(plants, {{0, 0, red}});
    ASSERT_TRUE(plants.disintegrate(-5.25f, 0.8f, -5.25f));
    // The slot is now empty, so the same call finds no red plant to remove.
    EXPECT_FALSE(plants.disintegrate(-5.25f, 0.8f, -5.25f)) << "one plant is destroyed only once";
    // Seed until slot (0, 0), now empty, sprouts: the first empty slot of its row is drawn for
    // each second until something grows there or further along the row.
    for (int second = 0; second < 5000 && !isPlanted(plants.slotCodes[0][0]); ++second)
        plants.seed();
    // The slot must sprout within the loop's cap of 5000 seeded seconds.
    EXPECT_TRUE(isPlanted(plants.slotCodes[0][0]));
}

TEST_F(PlantsTest, SlotsTextCountsStandingPlantsOutOfSixteen)
{
    Plants plants;
    layOut(plants, {});
    EXPECT_EQ(plants.slotsText(), "0/16 plant slots are taken.");
    layOut(plants, {{0, 0, red}, {0, 1, green}, {1, 0, green}, {2, 3, red}, {3, 3, green}});
    EXPECT_EQ(plants.slotsText(), "5/16 plant slots are taken.");
    // The largest unsigned value must be printed in full. The other counter is 0, so the sum stays
    // within range.
    plants.greenCount = 0xffffffffu;
    plants.redCount = 0;
    EXPECT_EQ(plants.slotsText(), "4294967295/16 plant slots are taken.");
}

TEST_F(PlantsTest, APlantBehindTheCameraIsCulledUnlessCullingIsOff)
{
    Camera camera; // at the origin, looking towards -Z
    // A fresh camera sits at the origin and looks along -Z, so a slot with positive z is behind
    // it.
    frustum.update(camera);
    Plants plants;
    layOut(plants, {});
    plants.placePlant(1, 0); // (-1.75, 0, -5.25): ahead
    plants.placePlant(1, 3); // (-1.75, 0, 5.25): behind
    EXPECT_TRUE(plants.isPlantVisible(plants.slotMatrices[1][0]));
    EXPECT_FALSE(plants.isPlantVisible(plants.slotMatrices[1][3]));
    // With the frustum disabled, every plant counts as visible.
    frustum.enabled = false;
    EXPECT_TRUE(plants.isPlantVisible(plants.slotMatrices[1][3]));
}
