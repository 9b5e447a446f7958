#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Camera;

// The camera's view volume as six clip planes, rebuilt once per frame from the camera so the
// draws of scenery, plants and power-ups can skip what lies wholly outside it. The planes are
// kept current even while culling is off, so switching it back on needs no catch-up.
class ViewFrustum {
public:
    void update(const Camera& camera);
    // False only when culling is on and the sphere lies wholly outside at least one plane.
    bool isSphereVisible(const glm::vec3& centre, float radius) const;

    bool enabled = true;
    glm::mat4 projection{1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 clipMatrix{1.0f};
    // Right, left, bottom, top, far, near; (a, b, c) has unit length and a point q is inside a
    // plane when a*q.x + b*q.y + c*q.z + d is positive. Zero until the first update.
    glm::vec4 planes[6]{};
};

struct BoundingSphere {
    glm::vec3 centre;
    float radius;
};

// The sphere every culled object is tested with: centred on its world box, reaching its corners.
BoundingSphere sphereAroundBox(const glm::vec3& min, const glm::vec3& max);
// The same sphere for a box of the given half extents centred on a model's local origin,
// after the model matrix has carried it into the world (rotation and scale both widen the box).
BoundingSphere sphereAroundModelBox(const glm::mat4& model, const glm::vec3& halfExtents);
