// Enter after a decided round starts the next one, through the player's own keys and frames.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "app/Input.h"
#include "audio/Sound.h"
#include "text/Hud.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"

#include <GLFW/glfw3.h>
#include <SDL_mixer.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr const char* playAgain = "Press Enter to play again";

// What stands in each slot: 20 red, 40 green, 0 nothing.
using Field = std::array<double, Plants::fieldSide * Plants::fieldSide>;

Field standing()
{
    Field field{};
    const Plants& plants = *gameState.plants;
    for (int row = 0; row < Plants::fieldSide; ++row) {
        for (int column = 0; column < Plants::fieldSide; ++column)
            field[static_cast<std::size_t>(row * Plants::fieldSide + column)] =
                plants.holdsPlant(row, column) ? plants.slotCodes[row][column] : 0.0;
    }
    return field;
}

glm::vec2 ground(const glm::vec3& position)
{
    return {position.x, position.z};
}

class PlayAgain : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // As a slow machine under load runs the game.
        frameStep = 1.0 / 8.0;
    }

    // The first plants of a round: what stands after its first three seconds.
    Field firstPlants()
    {
        runFrames(24);
        return standing();
    }
};

TEST_F(PlayAgain, EnterDoesNothingBeforeTheRoundIsDecided)
{
    settle();
    hold(GLFW_KEY_W);
    runFrames(8);
    release(GLFW_KEY_W);
    runFrame();
    const glm::vec3 walked = playerPosition();
    ASSERT_GT(glm::length(ground(walked)), 1.0f);
    EXPECT_EQ(hudLine(playAgain), "");

    tap(GLFW_KEY_ENTER);
    runFrame();
    EXPECT_LT(glm::distance(ground(playerPosition()), ground(walked)), 0.05f) << "still where it walked to";
    EXPECT_TRUE(gameState.plants->holdsRed(0, 3)) << "the round's red plant still stands";
    EXPECT_EQ(gameState.powerUps->live.size(), 6u);
}

TEST_F(PlayAgain, AfterTheDecisionEnterResetsTheRoundAndTheNextOneGrowsDifferently)
{
    Player& player = *gameState.player;
    Plants& plants = *gameState.plants;
    Camera& camera = *gameState.camera;
    const std::vector<glm::vec3> places = gameState.powerUps->live;
    const Player start;
    const Camera startCamera = camera;

    const Field roundOne = firstPlants();
    const glm::vec3 roundOneStand = playerPosition();
    ASSERT_EQ(roundOne[3], 20.0) << "the first round starts with the red plant at row 0, column 3";

    // A charge from the ice block behind the start, spent on that red plant.
    ASSERT_TRUE(walkTo(0.0f, 10.0f, 0.15f, 300)) << "stuck at " << playerPosition().x << ", " << playerPosition().z;
    runFrames(10);
    hold(GLFW_KEY_SPACE);
    for (int frame = 0; frame < 45 && !player.charged; ++frame)
        runFrame();
    release(GLFW_KEY_SPACE);
    ASSERT_TRUE(player.charged);
    ASSERT_TRUE(walkTo(-5.25f, 5.25f, 0.3f, 300)) << "stuck at " << playerPosition().x << ", " << playerPosition().z;
    runFrames(5);
    hold(GLFW_KEY_F);
    runFrames(5);
    release(GLFW_KEY_F);
    ASSERT_EQ(plants.destroyedCount, 1u);
    // Charged again, as the next crystal would leave it, and looking somewhere else through a
    // narrower view.
    player.charged = true;
    moveCursor(512 + 80, 384 + 30);
    runFrame();
    onScroll(gameState.window, 0.0, 3.0);
    ASSERT_NE(camera.yaw, startCamera.yaw);

    // Leaning on Enter while the field fills: a key held from before the decision is no new press.
    hold(GLFW_KEY_ENTER);
    frameStep = 1.0; // a seeding step every frame
    for (int frame = 0; frame < 400 && !plants.fieldFull(); ++frame)
        runFrame();
    ASSERT_TRUE(plants.fieldFull());
    runFrame();
    EXPECT_TRUE(plants.fieldFull()) << "the held Enter started nothing";
    EXPECT_EQ(hudLine(playAgain), playAgain);
    release(GLFW_KEY_ENTER);
    frameStep = 1.0 / 8.0;

    // Paused, Enter waits like every key of play.
    tap(GLFW_KEY_P);
    runFrame();
    tap(GLFW_KEY_ENTER);
    runFrame();
    EXPECT_TRUE(plants.fieldFull()) << "Enter while paused";
    tap(GLFW_KEY_P);
    runFrame();
    ASSERT_FALSE(gameState.paused);
    ASSERT_TRUE(plants.fieldFull());
    ASSERT_GT(plants.destroyedCount, 0u);

    tap(GLFW_KEY_ENTER);
    runFrame();
    // The field and the counters.
    EXPECT_EQ(standing(), Field{}) << "an empty field";
    EXPECT_EQ(plants.greenCount, 0u);
    EXPECT_EQ(plants.redCount, 0u);
    EXPECT_EQ(plants.destroyedCount, 0u);
    EXPECT_EQ(hudLine("Points: "), "Points: 0");
    EXPECT_EQ(hudLine("0/16"), "0/16 plant slots are taken.");
    EXPECT_EQ(hudLine(playAgain), "");
    // The power-ups.
    EXPECT_EQ(gameState.powerUps->live, places) << "all six hovering at their places";
    EXPECT_TRUE(gameState.powerUps->waiting.empty());
    EXPECT_EQ(gameState.powerUps->activeCount, 6);
    // The player, facing and posed as at the start, without a charge.
    EXPECT_FALSE(player.charged);
    EXPECT_EQ(player.forwardVector, start.forwardVector);
    EXPECT_EQ(player.rightVector, start.rightVector);
    EXPECT_EQ(player.cameraOffset, start.cameraOffset);
    EXPECT_EQ(player.strikeProgress, start.strikeProgress);
    EXPECT_EQ(player.strikeReady, start.strikeReady);
    EXPECT_EQ(player.striking, start.striking);
    EXPECT_EQ(player.pendulumPhase, start.pendulumPhase);
    EXPECT_EQ(player.pendulumRising, start.pendulumRising);
    EXPECT_LT(glm::length(ground(playerPosition())), 0.05f) << "at the start";
    // The camera.
    EXPECT_EQ(camera.yaw, startCamera.yaw);
    EXPECT_EQ(camera.pitch, startCamera.pitch);
    EXPECT_EQ(camera.fieldOfView, startCamera.fieldOfView);
    EXPECT_EQ(camera.position, glm::vec3(0.0f, 1.5f, 3.0f)) << "behind the player standing at the start";
    // The music went on.
    EXPECT_EQ(Mix_Playing(gameState.sound->musicChannel), 1);
    EXPECT_EQ(Mix_Paused(gameState.sound->musicChannel), 0);

    const Field roundTwo = firstPlants();
    EXPECT_NE(roundTwo, roundOne) << "the generator went on, so the new round grows differently";
    EXPECT_LT(glm::distance(playerPosition(), roundOneStand), 0.05f) << "standing where round one started";
}

}
