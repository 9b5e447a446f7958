// A whole day of play at ten frames a second, with the plants growing on every frame as if the
// field never filled (the game stops growth once it is full), red plants disintegrated every
// minute, power-ups seeded back, and the robot walking and swinging its lightsaber all the time.
// Nothing the game draws or shows may grow without end. The physics world is not stepped: five
// million steps would make the test slow, and its figures are checked frame rate by frame rate.
#include "WorldFixture.h"

#include "text/Hud.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"
#include "world/ViewFrustum.h"

#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr float frame = 0.1f;
constexpr int framesPerSecond = 10;
constexpr int day = 24 * 60 * 60;

bool finite(const glm::mat4& matrix)
{
    const float* values = glm::value_ptr(matrix);
    for (int index = 0; index < 16; ++index) {
        if (!std::isfinite(values[index]))
            return false;
    }
    return true;
}

bool finite(const glm::vec3& vector)
{
    return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

class LongRound : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        gameState.viewFrustum = &frustum;
        plants = std::make_unique<Plants>();
        gameState.plants = plants.get();
        for (const glm::vec3& position : {glm::vec3(-8, 3, -6), glm::vec3(8, 3, -6), glm::vec3(-8, 3, 6),
                                          glm::vec3(8, 3, 6), glm::vec3(0, 3, -10), glm::vec3(0, 3, 10)})
            powerUps.addPowerUp(position);
        player = std::make_unique<Player>();
        gameState.player = player.get();
        player->createController();
    }
    void TearDown() override { player.reset(); }

    // What the frame loop and the update do for the world in one frame, without drawing and
    // without the physics step.
    void runFrame(int frameIndex)
    {
        if (frameIndex % framesPerSecond == 0) {
            plants->seed();
            powerUps.spawn();
        }
        const glm::vec3 at = player->characterPosition();
        powerUps.collect(at.x, at.y, at.z);
        powerUps.descend(frame);
        plants->grow(frame);
        player->turn(4.0);
        player->updateAnimation(frame);
        player->updateMovement(frame);
    }

    // A player who disintegrates every red plant once a minute.
    void clearRedPlants()
    {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const float x = (static_cast<float>(row) - 1.5f) * 3.5f;
                const float z = (static_cast<float>(column) - 1.5f) * 3.5f;
                plants->disintegrate(x, 0.0f, z);
            }
        }
    }

    void expectEverythingFinite(int hour)
    {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const glm::mat4& slot = plants->slotMatrices[row][column];
                ASSERT_TRUE(finite(slot)) << "slot " << row << ", " << column << " after " << hour << " h";
                ASSERT_LE(slot[1][1], 1.5f) << "slot " << row << ", " << column << " after " << hour << " h";
                const BoundingSphere sphere = sphereAroundModelBox(slot, glm::vec3(0.2f, 0.4f, 0.2f));
                ASSERT_TRUE(finite(sphere.centre) && std::isfinite(sphere.radius)) << "after " << hour << " h";
            }
        }
        player->poseArms();
        for (const glm::mat4* matrix : {&player->strikeMatrix, &player->leftArmMatrix, &player->rightArmMatrix})
            ASSERT_TRUE(finite(*matrix)) << "after " << hour << " h";
        ASSERT_TRUE(finite(player->characterPosition())) << "after " << hour << " h";
        for (const glm::vec3& position : powerUps.live)
            ASSERT_TRUE(finite(position)) << "after " << hour << " h";
        const HudLines hud = Hud::compose();
        for (int index = 0; index < hud.count; ++index) {
            const HudLine& line = hud.lines[static_cast<std::size_t>(index)];
            ASSERT_TRUE(std::isfinite(line.x) && std::isfinite(line.y) && std::isfinite(line.scale)) << line.text;
            const std::string text = line.text;
            ASSERT_EQ(text.find("nan"), std::string::npos) << text;
            ASSERT_EQ(text.find("inf"), std::string::npos) << text;
        }
    }

    ViewFrustum frustum;
    std::unique_ptr<Plants> plants;
    PowerUps powerUps{nullptr, &frustum};
    std::unique_ptr<Player> player;
};

TEST_F(LongRound, AfterADayAtTenFramesASecondNoMatrixSphereOrHudFigureIsInfiniteOrNotANumber)
{
    player->swinging = true;
    player->moveForward = true;
    for (int frameIndex = 0; frameIndex < day * framesPerSecond; ++frameIndex) {
        runFrame(frameIndex);
        if (frameIndex % (60 * framesPerSecond) == 0)
            clearRedPlants();
        if (frameIndex % (3600 * framesPerSecond) == 0) {
            ASSERT_NO_FATAL_FAILURE(expectEverythingFinite(frameIndex / (3600 * framesPerSecond)));
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectEverythingFinite(24));
    EXPECT_GT(plants->destroyedCount, 0u);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(plants->slotMatrices[row][column][1][1], 1.5f) << "every slot grown out and stopped";
    }
}

} // namespace
