#include "world/SceneObject.h"

#include "app/GameState.h"
#include "render/Model.h"
#include "world/PhysicsWorld.h"
#include "world/ViewFrustum.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

SceneObject::SceneObject(Model* objectModel, const glm::vec3& position)
    : model(objectModel)
    , frustum(gameState.viewFrustum)
{
    translate(position);
}

SceneObject::~SceneObject()
{
    if (world)
        world->removeRigidBody(body);
    delete body;
    delete motionState;
    delete shape;
}

void SceneObject::translate(const glm::vec3& offset)
{
    modelMatrix = glm::translate(modelMatrix, offset);
}

void SceneObject::addCollision(btTriangleMesh* mesh)
{
    // The hull, not the surface: hollows and overhangs are filled in for the physics.
    shape = new btConvexTriangleMeshShape(mesh, true);
    motionState = new btDefaultMotionState(matrixToTransform(modelMatrix));
    btRigidBody::btRigidBodyConstructionInfo info(0, motionState, shape, btVector3(0, 0, 0));
    body = new btRigidBody(info);
    world = gameState.dynamicsWorld;
    world->addRigidBody(body);
}

void SceneObject::updateVisibility()
{
    // Without a body nothing is tested and inView stays true from construction.
    if (!body)
        return;
    btVector3 boxMin;
    btVector3 boxMax;
    btTransform transform;
    body->getMotionState()->getWorldTransform(transform);
    body->getCollisionShape()->getAabb(transform, boxMin, boxMax);
    const BoundingSphere sphere = sphereAroundBox(glm::vec3(boxMin.x(), boxMin.y(), boxMin.z()),
                                                  glm::vec3(boxMax.x(), boxMax.y(), boxMax.z()));
    inView = frustum->isSphereVisible(sphere.centre, sphere.radius);
}

void SceneObject::draw()
{
    updateVisibility();
    if (!inView || !visible)
        return;
    model->draw(bodyMatrix());
}

void SceneObject::drawShadow()
{
    // inView is the verdict of the last scene pass, which in a frame comes after this one.
    if (!inView || !visible)
        return;
    model->drawShadow(bodyMatrix());
}

glm::mat4 SceneObject::bodyMatrix() const
{
    if (!body)
        return modelMatrix;
    btTransform transform;
    body->getMotionState()->getWorldTransform(transform);
    return transformToMatrix(transform);
}
