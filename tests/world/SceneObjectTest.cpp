/*
 * Tests SceneObject: static collision bodies built from one shared triangle mesh, each placed at
 * its object's position, and frustum culling that only applies to objects with a body. A character
 * dropped through the physics step shows where each body really stands. The fixture points the
 * game state at its own frustum, which each test updates from a camera or disables.
 */
#include "world/SceneObject.h"

#include "WorldFixture.h"
#include "world/Camera.h"
#include "world/Player.h"
#include "world/ViewFrustum.h"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

namespace {

constexpr float frame = 1.0f / 60.0f;

class SceneObjectTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        gameState.viewFrustum = &frustum;
    }

    // Drops a character onto the place and answers where it comes to rest.
    glm::vec3 restingPointAbove(const glm::vec3& place)
    {
        Player player;
        player.createController();
        player.controller->warp(btVector3(place.x, place.y, place.z));
        // Three simulated seconds of movement and physics steps only; the animation is never
        // updated here.
        for (int index = 0; index < 180; ++index) {
            player.updateMovement(frame);
            physics->step(frame);
        }
        return player.characterPosition();
    }

    ViewFrustum frustum;
};

}

TEST_F(SceneObjectTest, TwoBodiesFromOneMeshStandAtTheirOwnPlaces)
{
    btTriangleMesh* rock = boxMesh(btVector3(-1, -1, -1), btVector3(1, 1, 1));
    SceneObject left(nullptr, glm::vec3(-9, 1, -7));
    SceneObject right(nullptr, glm::vec3(9, 1, -7));
    left.addCollision(rock);
    right.addCollision(rock);
    ASSERT_NE(left.body, nullptr);
    // One mesh feeds both objects, yet each must build a distinct shape.
    ASSERT_NE(left.body->getCollisionShape(), right.body->getCollisionShape()) << "each object has its own shape";
    EXPECT_TRUE(left.body->isStaticObject());
    // Three: the two boxes plus the one object the fixture's world already holds.
    EXPECT_EQ(physics->world->getNumCollisionObjects(), 3);

    btTransform placed;
    // The body's motion state carries the object's position as its transform.
    right.body->getMotionState()->getWorldTransform(placed);
    EXPECT_EQ(transformToMatrix(placed), glm::translate(glm::mat4(1.0f), glm::vec3(9, 1, -7)));

    // Each box's top lies at y = 2; the character rests 0.8 above it, on either box.
    EXPECT_NEAR(restingPointAbove({-9, 4, -7}).y, 2.8f, 0.05f);
    EXPECT_NEAR(restingPointAbove({9, 4, -7}).y, 2.8f, 0.05f);
    // Between them there is nothing but the ground far below.
    EXPECT_LT(restingPointAbove({0, 4, -7}).y, -8.0f);
}

TEST_F(SceneObjectTest, OnlyObjectsWithABodyAreCulled)
{
    Camera camera; // at the origin, looking towards -Z
    frustum.update(camera);
    btTriangleMesh* rock = boxMesh(btVector3(-1, -1, -1), btVector3(1, 1, 1));
    SceneObject ahead(nullptr, glm::vec3(0, 0, -10));
    SceneObject behind(nullptr, glm::vec3(0, -0.2f, 10));
    SceneObject bodiless(nullptr, glm::vec3(0, 0, 20));
    ahead.addCollision(rock);
    behind.addCollision(rock);

    ahead.updateVisibility();
    behind.updateVisibility();
    bodiless.updateVisibility();
    EXPECT_TRUE(ahead.inView);
    EXPECT_FALSE(behind.inView);
    EXPECT_TRUE(bodiless.inView) << "an object without a body is never culled";
    // Without a body, updateVisibility still builds the model matrix from the position alone.
    EXPECT_EQ(bodiless.modelMatrix, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 20)));

    frustum.enabled = false;
    // With culling disabled, the same update now marks the object behind the camera as visible.
    behind.updateVisibility();
    EXPECT_TRUE(behind.inView);
}
