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

    // Advances the world by one variable step of `seconds`: with no sub-steps Bullet makes a
    // single step of the whole frame time, however long it is.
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

// Bullet transform to a column-major GLM matrix, as getOpenGLMatrix lays it out.
glm::mat4 transformToMatrix(const btTransform& transform);

// Column-major GLM matrix to a Bullet transform, as setFromOpenGLMatrix reads it; any scale in
// the matrix stays in the basis.
btTransform matrixToTransform(const glm::mat4& matrix);
