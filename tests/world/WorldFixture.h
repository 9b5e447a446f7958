#pragma once

#include "app/GameState.h"
#include "world/PhysicsWorld.h"
#include "world/Random.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A fresh game state with its own physics world (ground surface at y = -9) and the generator
// at the start of a run. Meshes made by boxMesh live as long as the fixture.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gameState = GameState{};
        resetRandom();
        physics = std::make_unique<PhysicsWorld>();
        gameState.physicsWorld = physics.get();
        gameState.dynamicsWorld = physics->world;
    }

    // The twelve triangles of an axis-aligned box, as model import lays them out.
    btTriangleMesh* boxMesh(const btVector3& min, const btVector3& max)
    {
        auto mesh = std::make_unique<btTriangleMesh>();
        const btVector3 corner[8] = {
            {min.x(), min.y(), min.z()}, {max.x(), min.y(), min.z()}, {max.x(), max.y(), min.z()},
            {min.x(), max.y(), min.z()}, {min.x(), min.y(), max.z()}, {max.x(), min.y(), max.z()},
            {max.x(), max.y(), max.z()}, {min.x(), max.y(), max.z()},
        };
        const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
        for (const auto& face : faces) {
            mesh->addTriangle(corner[face[0]], corner[face[1]], corner[face[2]]);
            mesh->addTriangle(corner[face[0]], corner[face[2]], corner[face[3]]);
        }
        meshes.push_back(std::move(mesh));
        return meshes.back().get();
    }

    // Steps the world `count` times by `dt`, as the frame loop does once per frame.
    void stepFrames(int count, float dt)
    {
        for (int frame = 0; frame < count; ++frame)
            physics->step(dt);
    }

    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::unique_ptr<PhysicsWorld> physics;
};
