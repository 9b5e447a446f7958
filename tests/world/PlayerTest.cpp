#include "world/Player.h"

#include "WorldFixture.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr float frame = 1.0f / 60.0f;

// A character in a world whose floor is either the ground plane alone or a wide flat convex
// slab with its top at y = 0, stepped the way the frame does it.
class PlayerTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        player = std::make_unique<Player>();
        gameState.player = player.get();
    }
    // The character and the slab leave the world before the world goes.
    void TearDown() override
    {
        player.reset();
        if (slab)
            physics->world->removeRigidBody(slab.get());
    }

    void addSlab()
    {
        slabShape = std::make_unique<btConvexTriangleMeshShape>(boxMesh(btVector3(-40, -2, -40), btVector3(40, 0, 40)));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slabShape.get());
        slab = std::make_unique<btRigidBody>(info);
        physics->world->addRigidBody(slab.get());
    }

    // One frame of the game's order: animation, movement, then the physics step.
    void runFrames(int count)
    {
        for (int index = 0; index < count; ++index) {
            player->updateAnimation(frame);
            player->updateMovement(frame);
            physics->step(frame);
        }
    }

    // Creates the character on the slab and lets it settle there.
    void standOnSlab()
    {
        addSlab();
        player->createController();
        runFrames(90);
        ASSERT_NEAR(player->characterPosition().y, 0.8f, 0.02f);
    }

    glm::vec3 walkedInOneSecond()
    {
        const glm::vec3 start = player->characterPosition();
        runFrames(60);
        return player->characterPosition() - start;
    }

    std::unique_ptr<btConvexTriangleMeshShape> slabShape;
    std::unique_ptr<btRigidBody> slab;
    std::unique_ptr<Player> player;
};

}

TEST_F(PlayerTest, TheCharacterStandsUprightAndFallsToRestOnTheGroundPlane)
{
    player->createController();
    ASSERT_NE(player->ghost, nullptr);
    ASSERT_NE(player->controller, nullptr);
    EXPECT_EQ(player->ghost->getCollisionFlags(), 17);
    EXPECT_EQ(player->ghost->getBroadphaseHandle()->m_collisionFilterGroup, 32);
    EXPECT_EQ(player->ghost->getBroadphaseHandle()->m_collisionFilterMask, 3);
    // Upright: the body's frame is the identity, so the capsule's axis is the world's Y.
    EXPECT_EQ(transformToMatrix(player->ghost->getWorldTransform()), glm::mat4(1.0f));
    EXPECT_EQ(player->characterPosition(), glm::vec3(0.0f));

    runFrames(300); // 9 units at a fall speed capped at 5 take about two seconds
    const glm::vec3 rest = player->characterPosition();
    EXPECT_NEAR(rest.y, -8.24f, 0.03f);
    EXPECT_NEAR(rest.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rest.z, 0.0f, 1e-3f);
    EXPECT_TRUE(player->controller->canJump());
}

TEST_F(PlayerTest, ACharacterStartingInsideABodyIsPushedUpOntoItsTop)
{
    addSlab();
    player->createController();
    runFrames(60);
    EXPECT_NEAR(player->characterPosition().y, 0.8f, 0.02f) << "within a second of the start";
}

TEST_F(PlayerTest, WalkingSpeedsForwardSidewaysAndDiagonally)
{
    standOnSlab();
    struct Case {
        const char* name;
        bool forward, backward, left, right;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"W walks towards -Z at 5", true, false, false, false, {0, 0, -5}},
        {"S walks towards +Z at 5", false, true, false, false, {0, 0, 5}},
        {"D walks towards +X at 4", false, false, false, true, {4, 0, 0}},
        {"A walks towards -X at 4", false, false, true, false, {-4, 0, 0}},
        {"W and D together at about 6.4", true, false, false, true, {4, 0, -5}},
        {"W and S together cancel", true, true, false, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        player->moveForward = c.forward;
        player->moveBackward = c.backward;
        player->moveLeft = c.left;
        player->moveRight = c.right;
        const glm::vec3 walked = walkedInOneSecond();
        EXPECT_NEAR(walked.x, c.expected.x, 0.05f) << c.name;
        EXPECT_NEAR(walked.y, 0.0f, 0.01f) << c.name;
        EXPECT_NEAR(walked.z, c.expected.z, 0.05f) << c.name;
    }
    player->moveForward = player->moveBackward = player->moveLeft = player->moveRight = false;
    EXPECT_NEAR(glm::length(walkedInOneSecond()), 0.0f, 1e-3f) << "no key, (almost) no walk";
}

// The character steps up ledges as it walks: 0.35 by the controller's step, plus about a
// quarter unit that the capsule's round bottom rides up on its own. A ledge of 0.55 is climbed
// and one of 0.7 stops it; a step of 0.25 or 0.45 would move that line past one or the other.
TEST_F(PlayerTest, WalkingClimbsALedgeOfFiftyFiveHundredthsButNotOneOfSevenTenths)
{
    standOnSlab();
    for (const float height : {0.55f, 0.7f}) {
        SCOPED_TRACE(height);
        btConvexTriangleMeshShape shape(boxMesh(btVector3(-5, 0, -12), btVector3(5, height, -2)));
        btRigidBody ledge(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape));
        physics->world->addRigidBody(&ledge);
        player->controller->warp(btVector3(0, 0.8f, 0));
        runFrames(30);
        player->moveForward = true;
        runFrames(90);
        player->moveForward = false;
        const glm::vec3 reached = player->characterPosition();
        physics->world->removeRigidBody(&ledge);
        if (height < 0.6f) {
            EXPECT_NEAR(reached.y, 0.8f + height, 0.05f) << "on top of the ledge";
            EXPECT_LT(reached.z, -2.0f);
        } else {
            EXPECT_NEAR(reached.y, 0.8f, 0.05f) << "still on the slab";
            EXPECT_GT(reached.z, -2.0f) << "stopped at the ledge's edge";
        }
    }
}

TEST_F(PlayerTest, TurningByFourHundredFiftyPixelsFacesTheCharacterTowardsPlusX)
{
    standOnSlab();
    player->turn(450.0);
    EXPECT_NEAR(player->cameraOffset.x(), -3.0f, 0.01f);
    EXPECT_NEAR(player->cameraOffset.y(), 1.5f, 1e-5f);
    EXPECT_NEAR(player->cameraOffset.z(), 0.0f, 0.01f);
    EXPECT_EQ(player->cameraOffset.w(), 0.0f);
    EXPECT_NEAR(player->rightVector.z(), 0.8f, 0.01f);
    // The body turned clockwise seen from above: its local -Z now points to +X.
    const btVector3 facing = player->ghost->getWorldTransform().getBasis() * btVector3(0, 0, -1);
    EXPECT_NEAR(facing.x(), 1.0f, 1e-3f);
    EXPECT_NEAR(facing.z(), 0.0f, 0.01f);

    player->moveForward = true;
    const glm::vec3 walked = walkedInOneSecond();
    EXPECT_NEAR(walked.x, 5.0f, 0.1f);
    EXPECT_NEAR(walked.z, 0.0f, 0.1f);
}

TEST_F(PlayerTest, ResetKeepsTheTurnedWalkAndCameraButNotTheBodysTurn)
{
    standOnSlab();
    player->turn(450.0);
    const btVector3 forward = player->forwardVector;
    const btVector3 offset = player->cameraOffset;
    player->controller->warp(btVector3(0, 3, 0));
    EXPECT_EQ(transformToMatrix(player->ghost->getWorldTransform()),
              glm::translate(glm::mat4(1.0f), glm::vec3(0, 3, 0)));
    EXPECT_EQ(player->forwardVector, forward);
    EXPECT_EQ(player->cameraOffset, offset);
}

TEST_F(PlayerTest, HoldingJumpJumpsOncePerLandingAndNeverClimbs)
{
    standOnSlab();
    std::vector<int> takeOffFrames;
    float highest = 0.0f;
    bool wasOnGround = true;
    for (int index = 0; index < 240; ++index) {
        player->jump(); // Space held, every frame
        runFrames(1);
        const bool onGround = player->controller->canJump();
        if (wasOnGround && !onGround)
            takeOffFrames.push_back(index);
        wasOnGround = onGround;
        highest = std::max(highest, player->characterPosition().y);
    }
    // Up at 9 against 29.4 of gravity: about 1.3 above the standing height, then down again.
    EXPECT_GT(highest, 1.9f);
    EXPECT_LT(highest, 2.3f) << "a held key must not keep lifting the character";
    // One hop of about 0.65 s after another, each starting right after the landing.
    ASSERT_EQ(takeOffFrames.size(), 7u);
    for (std::size_t hop = 1; hop < takeOffFrames.size(); ++hop)
        EXPECT_NEAR(takeOffFrames[hop] - takeOffFrames[hop - 1], 39, 2) << "hop " << hop;
}

TEST_F(PlayerTest, ArmsSpreadWithHeightInTheAirAndSwingOnTheGround)
{
    standOnSlab();
    player->controller->warp(btVector3(0, 3, 0));
    runFrames(1);
    ASSERT_FALSE(player->controller->canJump());
    player->pendulumPhase = 0.4f;
    player->poseArms();
    const float height = player->characterPosition().y;
    const glm::mat4 body = transformToMatrix(player->ghost->getWorldTransform());
    EXPECT_NEAR(height, 3.0f, 0.1f);
    EXPECT_EQ(player->leftArmMatrix, glm::rotate(body, 0.2f * height, glm::vec3(0, 0, -1)));
    EXPECT_EQ(player->rightArmMatrix, glm::rotate(body, 0.2f * height, glm::vec3(0, 0, 1)));
    EXPECT_EQ(player->pendulumPhase, 0.0f) << "landing resumes the swing from the hanging arm";

    // Below y = 0 in the air the arms hang straight.
    player->controller->warp(btVector3(60, -2, 0));
    runFrames(1);
    ASSERT_FALSE(player->controller->canJump());
    player->poseArms();
    EXPECT_EQ(player->leftArmMatrix, transformToMatrix(player->ghost->getWorldTransform()));

    // On the ground the pendulum sets the arms.
    player->controller->warp(btVector3(0, 0.8f, 0));
    runFrames(30);
    ASSERT_TRUE(player->controller->canJump());
    player->pendulumPhase = 0.3f;
    player->poseArms();
    const glm::mat4 standing = transformToMatrix(player->ghost->getWorldTransform());
    EXPECT_EQ(player->leftArmMatrix, glm::rotate(standing, 0.3f, glm::vec3(-1, 0, 0)));
    EXPECT_EQ(player->rightArmMatrix, glm::rotate(standing, 0.3f, glm::vec3(1, 0, 0)));
}

TEST_F(PlayerTest, ThePendulumSwingsOnlyWhileWalkingForwardOrBack)
{
    player->createController();
    player->updateMovement(frame);
    EXPECT_EQ(player->pendulumPhase, 0.0f) << "no walking key, no swing";
    player->moveRight = true;
    player->updateMovement(frame);
    EXPECT_EQ(player->pendulumPhase, 0.0f) << "sideways walking does not swing the arms";

    player->moveForward = true;
    player->moveBackward = true; // cancels the walk but still swings
    float highest = 0.0f;
    int frames = 0;
    while (player->pendulumRising && frames < 100) {
        player->updateMovement(frame);
        highest = std::max(highest, player->pendulumPhase);
        ++frames;
    }
    // Twenty single-precision steps of 0.05 already sum to just above 1.
    EXPECT_EQ(frames, 20) << "0.05 a frame, turning at the first value above 1";
    EXPECT_GT(highest, 1.0f);
    player->updateMovement(frame);
    EXPECT_NEAR(player->pendulumPhase, highest - 0.05f, 1e-5f);
    player->moveForward = player->moveBackward = false;
    const float kept = player->pendulumPhase;
    player->updateMovement(frame);
    EXPECT_EQ(player->pendulumPhase, kept);
}

TEST_F(PlayerTest, StrikesStartOnlyAfterTheFirstCycleAndLastAboutAThirdOfASecond)
{
    player->createController();
    player->swinging = true; // F held from the very start
    int firstStrikeFrame = 0;
    for (int index = 1; index <= 60 && !firstStrikeFrame; ++index) {
        player->updateAnimation(frame);
        if (player->striking)
            firstStrikeFrame = index;
    }
    // Ready after 22 frames (about 0.35 s); the held key starts the strike on the next one.
    EXPECT_EQ(firstStrikeFrame, 23);
    EXPECT_FLOAT_EQ(player->strikeAngle, player->strikeProgress * 1.5f);

    // A tap: released now, the strike runs to its end once and no other follows.
    player->swinging = false;
    int strikeFrames = 1;
    while (player->striking && strikeFrames < 100) {
        player->updateAnimation(frame);
        strikeFrames += player->striking;
    }
    EXPECT_EQ(strikeFrames, 21);
    EXPECT_TRUE(player->strikeReady);
    EXPECT_EQ(player->strikeMatrix, glm::mat4(1.0f)) << "between strikes the arm follows the body";
    for (int index = 0; index < 60; ++index) {
        player->updateAnimation(frame);
        ASSERT_FALSE(player->striking);
    }
}

// Where the strike carries the arm: the hand (the arm's local -Y) starts ahead of the body (-Z)
// at shoulder height, and the strike sweeps it down and back past the body, out to the right,
// while the shoulder stays where the character stands.
TEST_F(PlayerTest, TheStrikeSweepsTheHandFromAheadDownAndBackPastTheBody)
{
    player->createController();
    player->controller->warp(btVector3(1, 2, 3));
    player->strikeReady = true;
    player->swinging = true;
    player->updateAnimation(frame);
    player->swinging = false;
    ASSERT_TRUE(player->striking);
    const auto hand = [&] { return glm::vec3(player->strikeMatrix * glm::vec4(0, -1, 0, 0)); };
    const glm::vec3 first = hand();
    EXPECT_LT(first.z, -0.9f) << "ahead";
    EXPECT_NEAR(first.y, 0.0f, 0.15f) << "at shoulder height";
    glm::vec3 last = first;
    while (player->striking) {
        last = hand();
        EXPECT_EQ(glm::vec3(player->strikeMatrix[3]), glm::vec3(1, 2, 3)) << "the shoulder stays put";
        EXPECT_NEAR(glm::length(last), 1.0f, 1e-5f) << "a turn, not a stretch";
        player->updateAnimation(frame);
    }
    EXPECT_GT(last.z, 0.4f) << "behind";
    EXPECT_LT(last.y, -0.4f) << "below";
    EXPECT_GT(last.x, 0.5f) << "to the right";
}
