/*
 * Tests the physics world the game steps. A fresh world holds only a static ground plane with its
 * surface at y = -9, and gravity is (0, -10, 0). Each frame is cut into equal internal steps of at
 * most a sixtieth of a second, and physicsSteps gives the same cut as Bullet does. The conversions
 * between Bullet transforms and glm matrices follow Bullet's OpenGL layout and round-trip.
 */
#include "WorldFixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace {

// Filled by the tick callback with one entry per internal step, and cleared before each frame.
std::vector<float> internalSteps;

void recordInternalStep(btDynamicsWorld*, btScalar timeStep)
{
    internalSteps.push_back(timeStep);
}

// Casts a ray 100 units straight down and returns the closest hit. A miss fails the test.
btVector3 groundHitBelow(btDiscreteDynamicsWorld* world, const btVector3& from)
{
    const btVector3 to = from - btVector3(0, 100, 0);
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    world->rayTest(from, to, hit);
    EXPECT_TRUE(hit.hasHit());
    return hit.m_hitPointWorld;
}

}

using PhysicsWorldTest = WorldTest;

TEST_F(PhysicsWorldTest, AnEmptyWorldHoldsOnlyTheGroundWhoseSurfaceLiesAtMinusNine)
{
    ASSERT_EQ(physics->world->getNumCollisionObjects(), 1);
    EXPECT_EQ(physics->world->getCollisionObjectArray()[0], physics->groundBody);
    EXPECT_TRUE(physics->groundBody->isStaticObject());
    EXPECT_EQ(physics->world->getGravity(), btVector3(0, -10, 0));

    // Stepping first shows that the ground stays where it is once the world runs.
    stepFrames(10, 1.0f / 60.0f);
    // The plane is infinite: far from the centre it is still there, at the same height.
    EXPECT_NEAR(groundHitBelow(physics->world, btVector3(0, 5, 0)).y(), -9.0f, 1e-4f);
    EXPECT_NEAR(groundHitBelow(physics->world, btVector3(900, 5, -900)).y(), -9.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, AFrameUpToASixtiethIsOneStepALongerOneEqualStepsOfAtMostASixtieth)
{
    struct Case {
        float frame;
        int steps;
    };
    // The step count is the frame length times 60, rounded up. For example, 1/59 s needs 2 steps,
    // 0.1 s needs 6 steps of 1/60, and 0.25 s needs 15.
    const Case cases[] = {
        {1.0f / 240.0f, 1}, {1.0f / 144.0f, 1}, {1.0f / 60.0f, 1}, {1.0f / 59.0f, 2}, {1.0f / 30.0f, 2},
        {1.0f / 15.0f, 4},  {0.1f, 6},          {0.2f, 12},        {0.25f, 15},       {0.5f, 30},
    };
    physics->world->setInternalTickCallback(recordInternalStep);
    for (const Case& c : cases) {
        internalSteps.clear();
        physics->step(c.frame);
        ASSERT_EQ(internalSteps.size(), static_cast<size_t>(c.steps)) << "a frame of " << c.frame << " s";
        for (const float step : internalSteps) {
            EXPECT_FLOAT_EQ(step, c.frame / static_cast<float>(c.steps)) << "equal steps, a frame of " << c.frame << " s";
            // The 0.1 % margin allows for float rounding of frame / steps.
            EXPECT_LE(step, 1.0f / 60.0f * 1.001f);
        }
        const PhysicsSteps cut = physicsSteps(c.frame);
        EXPECT_EQ(cut.count, c.steps);
        EXPECT_FLOAT_EQ(cut.seconds, internalSteps.front()) << "the walk and the strike go by the same step";
    }
    internalSteps.clear();
    // A zero frame must add no step at all.
    physics->step(0.0f);
    EXPECT_EQ(internalSteps.size(), 0u) << "Bullet steps nothing for no time";
}

TEST_F(PhysicsWorldTest, ConversionsMatchBulletsOpenGlLayoutAndRoundTrip)
{
    const btTransform shifted(btQuaternion::getIdentity(), btVector3(1, 2, 3));
    EXPECT_EQ(transformToMatrix(shifted), glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)));

    // A turned, shifted transform: the matrix must be what Bullet itself writes for OpenGL.
    const btTransform turned(btQuaternion(btVector3(1, 2, -0.5f).normalized(), 0.7f), btVector3(-4, 0.5f, 9));
    const glm::mat4 matrix = transformToMatrix(turned);
    btScalar expected[16];
    turned.getOpenGLMatrix(expected);
    // Bullet's OpenGL array is column-major like glm, so element index maps to column index / 4
    // and row index % 4.
    for (int index = 0; index < 16; ++index)
        EXPECT_FLOAT_EQ(matrix[index / 4][index % 4], expected[index]) << "element " << index;

    const btTransform back = matrixToTransform(matrix);
    EXPECT_TRUE(back.getOrigin() == turned.getOrigin());
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(back.getBasis()[row][column], turned.getBasis()[row][column]);
    }

    // Scale is kept in the basis rather than dropped.
    const glm::mat4 scaled = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(5, 6, 7)), glm::vec3(2, 3, 4));
    const btTransform scaledTransform = matrixToTransform(scaled);
    // Scaling by (2, 3, 4) leaves its y factor in the basis's middle row.
    EXPECT_EQ(scaledTransform.getBasis().getRow(1), btVector3(0, 3, 0));
    EXPECT_EQ(scaledTransform.getOrigin(), btVector3(5, 6, 7));
    EXPECT_EQ(transformToMatrix(scaledTransform), scaled);
}
