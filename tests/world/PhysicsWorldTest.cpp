#include "WorldFixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace {

std::vector<float> internalSteps;

void recordInternalStep(btDynamicsWorld*, btScalar timeStep)
{
    internalSteps.push_back(timeStep);
}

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

    stepFrames(10, 1.0f / 60.0f);
    // The plane is infinite: far from the centre it is still there, at the same height.
    EXPECT_NEAR(groundHitBelow(physics->world, btVector3(0, 5, 0)).y(), -9.0f, 1e-4f);
    EXPECT_NEAR(groundHitBelow(physics->world, btVector3(900, 5, -900)).y(), -9.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, ALongFrameIsOneVariableStep)
{
    internalSteps.clear();
    physics->world->setInternalTickCallback(recordInternalStep);
    physics->step(0.5f);
    ASSERT_EQ(internalSteps.size(), 1u) << "a 0.5 s frame must not be cut into fixed sub-steps";
    EXPECT_FLOAT_EQ(internalSteps[0], 0.5f);
    physics->step(1.0f / 60.0f);
    ASSERT_EQ(internalSteps.size(), 2u);
    EXPECT_FLOAT_EQ(internalSteps[1], 1.0f / 60.0f);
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
    EXPECT_EQ(scaledTransform.getBasis().getRow(1), btVector3(0, 3, 0));
    EXPECT_EQ(scaledTransform.getOrigin(), btVector3(5, 6, 7));
    EXPECT_EQ(transformToMatrix(scaledTransform), scaled);
}
