#pragma once

#include <LinearMath/btTransform.h>
#include <glm/mat4x4.hpp>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btMotionState;
class btRigidBody;

// The Bullet world the character moves in: an infinite static ground plane whose surface lies
// at y = -9, plus whatever scenery and the player add to it. Nothing in it is a dynamic body,
// so world gravity moves nothing; the character falls under its controller's own gravity.
//
// Destroying it removes the ground body, then deletes the world, then the ground body, and
// last the helpers the world used. Objects that others added (scenery bodies, the character)
// must still be alive when it goes, or already removed.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances the world by `seconds` in the steps physicsSteps gives: one step for a frame of
    // up to a sixtieth of a second, equal shorter steps for a longer one.
    void step(float seconds);

    btDiscreteDynamicsWorld* world = nullptr;
    btRigidBody* groundBody = nullptr;

private:
    // Everything below is used by the world or the ground body and must outlive them.
    btBroadphaseInterface* broadphase = nullptr;
    btCollisionConfiguration* configuration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btConstraintSolver* solver = nullptr;
    btCollisionShape* groundShape = nullptr;
    btMotionState* groundMotionState = nullptr;
};

// How a frame's time is cut for the physics world. A frame of up to a sixtieth of a second is
// one step of its whole length; a longer one is cut into the fewest equal steps of at most a
// sixtieth, so a slow machine walks, jumps, falls and strikes as a fast one does. Whatever acts
// once per step (the walk handed to the character, the strike's progress) goes by `seconds`.
constexpr float longestPhysicsStep = 1.0f / 60.0f;
struct PhysicsSteps {
    int count = 1;
    float seconds = 0.0f;
};
PhysicsSteps physicsSteps(float frameSeconds);

// Bullet transform to a column-major GLM matrix, as getOpenGLMatrix lays it out.
glm::mat4 transformToMatrix(const btTransform& transform);

// Column-major GLM matrix to a Bullet transform, as setFromOpenGLMatrix reads it; any scale in
// the matrix stays in the basis.
btTransform matrixToTransform(const glm::mat4& matrix);
