// The frame's growth cap: plants grow only while a slot of the field is free.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "world/Plants.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int fieldSide = 4;
constexpr double redCode = 20;
constexpr double greenCode = 40;

class Growth : public GameTest {
protected:
    // The height scale of every slot, as growth leaves it.
    std::vector<float> heights() const
    {
        std::vector<float> result;
        for (int row = 0; row < fieldSide; ++row) {
            for (int column = 0; column < fieldSide; ++column)
                result.push_back(gameState.plants->slotMatrices[row][column][1][1]);
        }
        return result;
    }
};

TEST_F(Growth, StopsWhileAllSixteenSlotsAreTakenAndStartsAgainAfterADisintegration)
{
    // A full field of new plants: red in the first row, green in the others.
    Plants& plants = *gameState.plants;
    for (int row = 0; row < fieldSide; ++row) {
        for (int column = 0; column < fieldSide; ++column) {
            plants.slotCodes[row][column] = row == 0 ? redCode : greenCode;
            plants.placePlant(row, column);
        }
    }
    plants.redCount = fieldSide;
    plants.greenCount = fieldSide * fieldSide - fieldSide;

    const std::vector<float> planted = heights();
    runFrames(6);
    EXPECT_EQ(heights(), planted) << "no slot grows while all sixteen are taken";

    // The first red plant stands at (-5.25, 0, -5.25).
    ASSERT_TRUE(plants.disintegrate(-5.25f, 0.0f, -5.25f));
    ASSERT_EQ(plants.redCount + plants.greenCount, 15u);
    runFrame();
    ASSERT_EQ(plants.redCount + plants.greenCount, 15u) << "nothing sprouted in the freed slot this frame";
    const std::vector<float> grown = heights();
    for (std::size_t slot = 1; slot < grown.size(); ++slot)
        EXPECT_GT(grown[slot], planted[slot]) << "slot " << slot << " grows again with one slot free";
}

}
