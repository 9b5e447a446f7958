#include "world/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace {
// Room for the rounding of the division: a fifth of a second must come out as twelve steps,
// not thirteen, and a sixtieth as one.
constexpr float stepSlack = 0.001f;
}

PhysicsWorld::PhysicsWorld()
{
    broadphase = new btDbvtBroadphase();
    btDefaultCollisionConstructionInfo constructionInfo;
    configuration = new btDefaultCollisionConfiguration(constructionInfo);
    dispatcher = new btCollisionDispatcher(configuration);
    solver = new btSequentialImpulseConstraintSolver();
    world = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration);
    world->setGravity(btVector3(0, -10, 0));

    // Plane constant 1 with the body at y = -10 puts the walkable surface at y = -9.
    groundShape = new btStaticPlaneShape(btVector3(0, 1, 0), 1);
    groundMotionState = new btDefaultMotionState(btTransform(btQuaternion(0, 0, 0, 1), btVector3(0, -10, 0)));
    btRigidBody::btRigidBodyConstructionInfo bodyInfo(0, groundMotionState, groundShape, btVector3(0, 0, 0));
    groundBody = new btRigidBody(bodyInfo);
    world->addRigidBody(groundBody);
}

PhysicsWorld::~PhysicsWorld()
{
    world->removeRigidBody(groundBody);
    delete world;
    delete groundBody;
    delete groundMotionState;
    delete groundShape;
    delete solver;
    delete dispatcher;
    delete configuration;
    delete broadphase;
}

void PhysicsWorld::step(float seconds)
{
    const PhysicsSteps steps = physicsSteps(seconds);
    // Zero sub-steps: Bullet makes exactly one step of the time given, each of our own length.
    for (int index = 0; index < steps.count; ++index)
        world->stepSimulation(steps.seconds, 0, longestPhysicsStep);
}

PhysicsSteps physicsSteps(float frameSeconds)
{
    const float count = std::ceil(frameSeconds / longestPhysicsStep - stepSlack);
    if (!(count > 1.0f))
        return PhysicsSteps{1, frameSeconds};
    return PhysicsSteps{static_cast<int>(count), frameSeconds / count};
}

glm::mat4 transformToMatrix(const btTransform& transform)
{
    const btMatrix3x3& basis = transform.getBasis();
    const btVector3& origin = transform.getOrigin();
    glm::mat4 matrix(1.0f);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            matrix[column][row] = basis[row][column];
        matrix[column][3] = 0.0f;
    }
    matrix[3] = glm::vec4(origin.x(), origin.y(), origin.z(), 1.0f);
    return matrix;
}

btTransform matrixToTransform(const glm::mat4& matrix)
{
    const btMatrix3x3 basis(matrix[0][0], matrix[1][0], matrix[2][0],
                            matrix[0][1], matrix[1][1], matrix[2][1],
                            matrix[0][2], matrix[1][2], matrix[2][2]);
    return btTransform(basis, btVector3(matrix[3][0], matrix[3][1], matrix[3][2]));
}
