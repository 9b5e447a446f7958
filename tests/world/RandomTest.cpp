#include "world/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { resetRandom(); }
};

// Puts the generator just before the first draw of a run that equals `value` and answers the
// draw that follows it; every value turns up within a few hundred thousand draws.
int positionBeforeDraw(int value)
{
    resetRandom();
    long index = 0;
    while (nextRandom() != value)
        ++index;
    const int following = nextRandom();
    resetRandom();
    for (long skipped = 0; skipped < index; ++skipped)
        nextRandom();
    return following;
}

}

TEST_F(RandomTest, FirstDrawsOfARunAreFixed)
{
    const std::vector<int> expected{41, 18467, 6334, 26500, 19169};
    std::vector<int> drawn;
    for (std::size_t index = 0; index < expected.size(); ++index)
        drawn.push_back(nextRandom());
    EXPECT_EQ(drawn, expected);

    resetRandom();
    EXPECT_EQ(nextRandom(), 41) << "reset must restart the sequence";
}

TEST_F(RandomTest, BelowIsTheDrawModuloTheRange)
{
    // 41 % 40, 18467 % 40, 6334 % 40, 26500 % 40: the fourth makes the start layout's red plant.
    EXPECT_EQ(randomBelow(40), 1);
    EXPECT_EQ(randomBelow(40), 27);
    EXPECT_EQ(randomBelow(40), 14);
    EXPECT_EQ(randomBelow(40), 20);
}

TEST_F(RandomTest, DrawsAtOrBeyondTheLastWholeMultipleAreRejected)
{
    struct Case {
        const char* name;
        int range;
        int draw;
        bool rejected;
    };
    const Case cases[] = {
        {"40 accepts below 32760", 40, 32759, false},
        {"40 rejects 32760", 40, 32760, true},
        {"50 accepts below 32750", 50, 32749, false},
        {"50 rejects 32750", 50, 32750, true},
        {"3 accepts 32765", 3, 32765, false},
        {"3 rejects 32766", 3, 32766, true},
        {"3 rejects 32767", 3, 32767, true},
        {"32768 returns the raw draw", 32768, 32767, false},
        // Beyond the draws' reach no multiple fits at all: rejection would spin for ever.
        {"40000 returns the raw draw", 40000, 32767, false},
        {"the largest int returns the raw draw", 2147483647, 32767, false},
    };
    for (const Case& c : cases) {
        const int following = positionBeforeDraw(c.draw);
        ASSERT_LT(following, 32750) << c.name << ": the test needs an accepted draw to follow";
        const int expected = (c.rejected ? following : c.draw) % c.range;
        EXPECT_EQ(randomBelow(c.range), expected) << c.name;
    }
}

TEST_F(RandomTest, AnEmptyRangeAnswersZeroWithoutDrawing)
{
    EXPECT_EQ(randomBelow(0), 0);
    EXPECT_EQ(nextRandom(), 41);
}
