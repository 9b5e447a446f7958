// The game played from the start as a player would: charge the lightsaber at a power-up, walk to
// the red plant and disintegrate it.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "text/Hud.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"

#include <GLFW/glfw3.h>
#include <gmock/gmock.h>

#include <string>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Played at thirty frames a second and at eight, as a slow machine under load runs it.
class Playthrough : public GameTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        frameStep = 1.0 / GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(FramesASecond, Playthrough, ::testing::Values(30, 8));

TEST_P(Playthrough, ChargeAtThePowerUpOnTheIceBlockThenDisintegrateTheRedPlantForFifteenPoints)
{
    Player& player = *gameState.player;
    Plants& plants = *gameState.plants;
    // Down onto the rock at the centre.
    runFrames(20);
    ASSERT_EQ(plants.slotCodes[0][3], 20.0) << "the start layout's red plant";
    EXPECT_EQ(hudLine("Points: "), "Points: 0");

    // The ice block lies straight behind the start; its power-up hovers above it.
    ASSERT_TRUE(walkTo(0.0f, 10.0f, 0.15f, 300)) << "stuck at " << playerPosition().x << ", " << playerPosition().z;
    runFrames(10);
    EXPECT_GT(playerPosition().y, 1.8f) << "standing on the ice block";
    hold(GLFW_KEY_SPACE);
    for (int frame = 0; frame < 45 && !player.charged; ++frame)
        runFrame();
    release(GLFW_KEY_SPACE);
    ASSERT_TRUE(player.charged);
    EXPECT_EQ(occurrences(output(), " collected powerUp \n"), 1);
    EXPECT_EQ(gameState.powerUps->activeCount, 5);

    // Far from any red plant the swing keeps the charge.
    hold(GLFW_KEY_F);
    runFrames(2);
    release(GLFW_KEY_F);
    EXPECT_TRUE(player.charged);
    EXPECT_THAT(output(), Not(HasSubstr(" destroyed plant ")));

    ASSERT_TRUE(walkTo(-5.25f, 5.25f, 0.3f, 300)) << "stuck at " << playerPosition().x << ", " << playerPosition().z;
    runFrames(5);
    hold(GLFW_KEY_F);
    runFrames(5);
    release(GLFW_KEY_F);
    runFrame();

    EXPECT_EQ(occurrences(output(), " destroyed plant \n"), 1) << "once, however long F is held";
    EXPECT_FALSE(player.charged);
    EXPECT_NE(plants.slotCodes[0][3], 20.0);
    EXPECT_EQ(plants.destroyedCount, 1u);
    EXPECT_EQ(hudLine("Points: "), "Points: 15");
}

}

class Stall : public GameTest {};

// A dragged window or a busy machine: one frame of two seconds on the clock.
TEST_F(Stall, ATwoSecondFrameIsAQuarterSecondOfPlayAndTheRobotStaysOnTheGround)
{
    runFrames(30);
    const glm::vec3 start = playerPosition();
    ASSERT_NEAR(start.y, 0.8f, 0.03f) << "standing on the ground";
    hold(GLFW_KEY_W);
    now += 2.0;
    EXPECT_FALSE(loop->runFrame(now));
    EXPECT_DOUBLE_EQ(gameState.deltaTime, 0.25);
    const glm::vec3 walked = playerPosition() - start;
    EXPECT_NEAR(walked.z, -5.0f * 0.25f, 0.05f) << "a quarter second of walking towards -Z";
    EXPECT_NEAR(walked.x, 0.0f, 0.01f);
    EXPECT_NEAR(playerPosition().y, 0.8f, 0.03f) << "still on the ground";
    release(GLFW_KEY_W);
}
