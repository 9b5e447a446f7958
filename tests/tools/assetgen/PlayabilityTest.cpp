// The generated collision meshes in the real physics world, driven the way the game drives the
// character: one variable step per frame at 60 frames per second, the player's own movement
// and jump, and power-up collection checked every tenth of a second.
#include "support/SceneryWorld.h"

#include "app/SceneLayout.h"
#include "world/Player.h"
#include "world/PowerUps.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

namespace {

constexpr float frameTime = 1.0f / 60.0f;
constexpr int framesPerCollectionCheck = 6;

class Playability : public ::testing::Test {
protected:
    void runFrame()
    {
        world.runFrame(frameTime);
        ++frameCount;
    }

    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            runFrame();
    }

    glm::vec3 position() const { return player->characterPosition(); }

    void holdKeys(bool forward, bool backward, bool left, bool right)
    {
        player->moveForward = forward;
        player->moveBackward = backward;
        player->moveLeft = left;
        player->moveRight = right;
    }

    // Steers with W, A, S and D towards (x, z) until within `tolerance`, jumping whenever
    // something blocks the way, as a player would. Answers whether it got there.
    bool walkTo(const glm::vec2& target, float tolerance, int maximumFrames)
    {
        glm::vec2 lastCheck(position().x, position().z);
        for (int frame = 0; frame < maximumFrames; ++frame) {
            const glm::vec2 here(position().x, position().z);
            const glm::vec2 delta = target - here;
            if (glm::length(delta) < tolerance) {
                holdKeys(false, false, false, false);
                return true;
            }
            const float deadZone = tolerance * 0.5f;
            // The player starts facing -Z: W walks towards -Z, D towards +X.
            holdKeys(delta.y < -deadZone, delta.y > deadZone, delta.x < -deadZone, delta.x > deadZone);
            if (frame % 10 == 9) {
                if (glm::length(here - lastCheck) < 0.2f)
                    player->jump();
                lastCheck = here;
            }
            runFrame();
            collectIfDue();
        }
        holdKeys(false, false, false, false);
        return false;
    }

    // What the game's tenth-of-a-second collection check would do.
    void collectIfDue()
    {
        if (frameCount % framesPerCollectionCheck == 0) {
            const glm::vec3 p = position();
            collected = powerUps.collect(p.x, p.y, p.z) || collected;
        }
    }

    // R: back above the centre of the scene.
    void respawn()
    {
        player->controller->warp(btVector3(0, 3, 0));
        runFrames(120);
    }

    SceneryWorld world;
    Player* player = world.player.get();
    PowerUps powerUps{nullptr, nullptr};
    bool collected = false;
    long frameCount = 0;
};

} // namespace

TEST_F(Playability, ThePlayerStartingAtTheOriginRestsOnTheGroundWithinTwoSeconds)
{
    runFrames(120);
    EXPECT_NEAR(position().y, 0.8f, 0.03f);
    EXPECT_NEAR(position().x, 0.0f, 0.05f);
    EXPECT_NEAR(position().z, 0.0f, 0.05f);
    EXPECT_TRUE(player->controller->canJump());
}

TEST_F(Playability, EveryPowerUpCanBeReachedByClimbingBelowItAndJumping)
{
    for (const glm::vec3& target : scenePlaces::powerUps) {
        SCOPED_TRACE("power-up at " + std::to_string(target.x) + ", " + std::to_string(target.z));
        respawn();
        collected = false;
        powerUps.addPowerUp(target);
        ASSERT_TRUE(walkTo({target.x, target.z}, 0.15f, 900));
        runFrames(30);
        EXPECT_GT(position().y, 1.8f) << "standing on the top below the power-up";
        player->jump();
        for (int frame = 0; frame < 90; ++frame) {
            runFrame();
            collectIfDue();
        }
        EXPECT_TRUE(collected);
    }
}

TEST_F(Playability, EveryPlantSlotCanBeReachedWithinDisintegrationReach)
{
    runFrames(120);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const glm::vec3 base((static_cast<float>(row) - 1.5f) * 3.5f, 0.0f,
                                 (static_cast<float>(column) - 1.5f) * 3.5f);
            ASSERT_TRUE(walkTo({base.x, base.z}, 0.3f, 600)) << "slot " << row << ", " << column;
            runFrames(20);
            EXPECT_LT(glm::distance(position(), base), 1.75f) << "slot " << row << ", " << column;
        }
    }
}

TEST_F(Playability, WalkingOffTheEdgeFallsToThePlaneAndRespawningBringsThePlayerBack)
{
    runFrames(120);
    holdKeys(false, false, true, false);
    for (int frame = 0; frame < 60 * 12 && position().y > -8.0f; ++frame)
        runFrame();
    holdKeys(false, false, false, false);
    runFrames(120);
    EXPECT_NEAR(position().y, -8.2f, 0.05f) << "resting on the ground plane, whose surface is at -9";
    EXPECT_LT(position().x, -20.0f);

    respawn();
    EXPECT_NEAR(position().y, 0.8f, 0.03f);
    EXPECT_NEAR(position().x, 0.0f, 0.05f);
    EXPECT_NEAR(position().z, 0.0f, 0.05f);
}
