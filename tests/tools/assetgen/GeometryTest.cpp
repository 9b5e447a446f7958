// The generated models measured the way the game uses them: scenery bodies are the convex
// hulls of the imported triangles, placed where the scene puts them.
#include "support/GeneratedMeshes.h"

#include "app/SceneLayout.h"

#include <btBulletCollisionCommon.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Extent {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
    glm::vec3 sum{0.0f};
    std::size_t count = 0;
    glm::vec3 mean() const { return sum / static_cast<float>(count); }
};

Extent extentOf(const std::vector<ImportedMesh>& meshes, const std::string& material = "")
{
    Extent extent;
    for (const ImportedMesh& mesh : meshes) {
        if (!material.empty() && mesh.material != material)
            continue;
        for (const glm::vec3& p : mesh.positions) {
            extent.min = glm::min(extent.min, p);
            extent.max = glm::max(extent.max, p);
            extent.sum += p;
            ++extent.count;
        }
    }
    return extent;
}

// A scenery body as the game builds it: the convex hull of the file's triangles at `position`.
class PlacedHull {
public:
    PlacedHull(const std::string& file, const glm::vec3& position)
        : mesh(collisionMesh(file)), shape(mesh.get(), true)
    {
        place.setIdentity();
        place.setOrigin(btVector3(position.x, position.y, position.z));
        object.setCollisionShape(&shape);
        object.setWorldTransform(place);
    }

    // The height of the hull's top at (x, z), or -inf where a ray from high above misses it.
    float topAt(float x, float z)
    {
        btTransform from;
        btTransform to;
        from.setIdentity();
        to.setIdentity();
        from.setOrigin(btVector3(x, 50.0f, z));
        to.setOrigin(btVector3(x, -50.0f, z));
        btCollisionWorld::ClosestRayResultCallback hit(from.getOrigin(), to.getOrigin());
        btCollisionWorld::rayTestSingle(from, to, &object, &shape, place, hit);
        if (!hit.hasHit())
            return -std::numeric_limits<float>::infinity();
        return hit.m_hitPointWorld.y();
    }

private:
    std::unique_ptr<btTriangleMesh> mesh;
    btConvexTriangleMeshShape shape;
    btTransform place;
    btCollisionObject object;
};

} // namespace

TEST(GeneratedGeometry, TheGroundHullIsFlatAtZeroAcrossThePlayArea)
{
    PlacedHull ground("Rock1/Rock3.obj", scenePlaces::ground);
    for (float x = -15.0f; x <= 15.0f; x += 2.5f) {
        for (float z = -15.0f; z <= 15.0f; z += 2.5f)
            EXPECT_NEAR(ground.topAt(x, z), 0.0f, 0.05f) << "at x " << x << ", z " << z;
    }
}

// Every raised top must be reachable with a jump from the ground (about 1.0 to 1.4 high) and
// reach under its power-up with room to stand, so a jump from the top passes through y = 3.
TEST(GeneratedGeometry, EveryRaisedTopIsJumpableAndLiesUnderItsPowerUp)
{
    struct Case {
        const char* file;
        glm::vec3 position;
        glm::vec3 powerUp;
    };
    using namespace scenePlaces;
    const Case cases[] = {
        {"Rock1/Rock2.obj", rocks[0], powerUps[0]},      {"Rock1/Rock2.obj", rocks[1], powerUps[1]},
        {"Rock1/Rock2.obj", rocks[2], powerUps[2]},      {"Rock1/Rock2.obj", rocks[3], powerUps[3]},
        {"rock/cylinder1.obj", cylinder, powerUps[4]}, {"IceBlock/iceBlock.obj", iceBlock, powerUps[5]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " under the power-up at " + std::to_string(c.powerUp.x) + ", " +
                     std::to_string(c.powerUp.z));
        PlacedHull hull(c.file, c.position);
        for (const glm::vec2 offset : {glm::vec2(0.0f), glm::vec2(0.5f, 0.0f), glm::vec2(-0.5f, 0.0f),
                                       glm::vec2(0.0f, 0.5f), glm::vec2(0.0f, -0.5f)}) {
            const float top = hull.topAt(c.powerUp.x + offset.x, c.powerUp.z + offset.y);
            EXPECT_GE(top, 1.0f);
            EXPECT_LE(top, 1.4f);
        }
    }
}

TEST(GeneratedGeometry, TheDecorationRockAtTheOriginStaysLow)
{
    const Extent pebbles = extentOf(importModel("rock/rock.obj"));
    EXPECT_LE(pebbles.max.y, 0.3f + 1e-4f);
    EXPECT_GT(pebbles.max.y, 0.1f) << "nothing shows above the ground";
}

TEST(GeneratedGeometry, TheRobotStandsOnTheCapsuleBottomFacingMinusZWithItsRightArmOnPlusX)
{
    const auto body = importModel("robot_no_arm2.obj");
    const Extent whole = extentOf(body);
    EXPECT_NEAR(whole.min.y, -0.8f, 0.01f);
    EXPECT_GE(whole.max.y, 0.7f);
    EXPECT_LE(whole.max.y, 0.85f);
    EXPECT_LT(extentOf(body, "visor").mean().z, -0.1f) << "the face looks along -Z";
    const auto rightArm = importModel("right_arm2.obj");
    const auto leftArm = importModel("left_arm2.obj");
    EXPECT_GT(extentOf(rightArm).min.x, 0.2f);
    EXPECT_GT(extentOf(rightArm).mean().x, 0.3f);
    EXPECT_LT(extentOf(leftArm).max.x, -0.2f);
    EXPECT_LT(extentOf(leftArm).mean().x, -0.3f);
    // The arms swing about axes through the origin: their shoulders sit near its height.
    EXPECT_NEAR(extentOf(rightArm).max.y, 0.3f, 0.1f);
}

TEST(GeneratedGeometry, TheLightsaberSitsInTheRightHandWithItsBladeForward)
{
    const Extent hand = extentOf(importModel("right_arm2.obj"), "dark");
    const Extent hilt = extentOf(importModel("lightsaber2.obj"), "grip");
    // The hand's lowest part (the fist) encloses the grip.
    EXPECT_LT(glm::distance(hilt.mean(), glm::vec3(hand.mean().x, hand.min.y + 0.06f, hilt.mean().z)), 0.1f);
    const Extent blade = extentOf(importModel("lightsaber2.obj"), "blade");
    EXPECT_LT(blade.min.z, -0.6f) << "points forward";
    EXPECT_GT(blade.max.y, 0.3f) << "rises beside the head, where the camera behind sees it";
}

// Plants and the power-up are culled with fixed boxes about their origins: the models must
// roughly fit the spheres made from them.
TEST(GeneratedGeometry, PlantsAndThePowerUpFitTheirCullingVolumes)
{
    struct Case {
        const char* file;
        glm::vec3 halfExtents;
        float slack;
    };
    for (const Case& c : {Case{"plant.obj", {0.2f, 0.4f, 0.2f}, 1.25f}, Case{"flower2.obj", {0.2f, 0.4f, 0.2f}, 1.25f},
                          Case{"powerUp2.dae", {0.2f, 0.2f, 0.2f}, 1.0f}}) {
        SCOPED_TRACE(c.file);
        const float radius = glm::length(c.halfExtents) * c.slack;
        const Extent extent = extentOf(importModel(c.file));
        ASSERT_GT(extent.count, 0u);
        for (const ImportedMesh& mesh : importModel(c.file)) {
            for (const glm::vec3& p : mesh.positions)
                ASSERT_LE(glm::length(p), radius) << p.x << " " << p.y << " " << p.z;
        }
        EXPECT_GT(extent.max.y - extent.min.y, c.halfExtents.y) << "too small to see";
    }
    EXPECT_NEAR(extentOf(importModel("plant.obj")).min.y, 0.0f, 0.05f) << "plants stand on the ground";
    EXPECT_NEAR(extentOf(importModel("flower2.obj")).min.y, 0.0f, 0.05f);
}

// The game culls back faces: every triangle must wind counter-clockwise towards the side its
// normals face, or it vanishes from view.
TEST(GeneratedGeometry, EveryTriangleFacesWhereItsNormalsPoint)
{
    for (const char* file : {"Rock1/Rock3.obj", "Rock1/Rock2.obj", "rock/cylinder1.obj", "rock/rock.obj",
                             "IceBlock/iceBlock.obj", "plant.obj", "flower2.obj", "lightsaber2.obj",
                             "robot_no_arm2.obj", "right_arm2.obj", "left_arm2.obj", "powerUp2.dae"}) {
        std::size_t inverted = 0;
        std::size_t triangles = 0;
        for (const ImportedMesh& mesh : importModel(file)) {
            ASSERT_EQ(mesh.normals.size(), mesh.positions.size()) << file;
            for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const unsigned int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
                const glm::vec3 face =
                    glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
                const glm::vec3 normals = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
                ++triangles;
                if (glm::dot(face, normals) <= 0.0f)
                    ++inverted;
            }
        }
        EXPECT_GT(triangles, 0u) << file;
        EXPECT_EQ(inverted, 0u) << file << " has inward-facing triangles";
    }
}
