#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class btCollisionShape;
class btDiscreteDynamicsWorld;
class btMotionState;
class btRigidBody;
class btTriangleMesh;
class Model;
class ViewFrustum;

// One placed piece of static scenery: a model at a fixed position, optionally with a static
// collision body (the convex hull of the model's triangles). Only objects with a body are
// culled; the shadow pass reuses the scene pass's last verdict, `inView`.
class SceneObject {
public:
    SceneObject(Model* objectModel, const glm::vec3& position);
    // Takes the body out of its world. The game never deletes scenery.
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    void translate(const glm::vec3& offset);
    // A static body over `mesh` at this object's place, added to the game state's world. Many
    // objects may share one mesh; each gets its own shape and body.
    void addCollision(btTriangleMesh* mesh);
    void updateVisibility();
    void draw();
    void drawShadow();

    bool visible = true;
    btRigidBody* body = nullptr;
    glm::mat4 modelMatrix{1.0f};
    Model* model = nullptr;
    ViewFrustum* frustum = nullptr;
    bool inView = true;

private:
    glm::mat4 bodyMatrix() const;

    btCollisionShape* shape = nullptr;
    btMotionState* motionState = nullptr;
    btDiscreteDynamicsWorld* world = nullptr;
};
