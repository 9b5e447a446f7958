/*
 * Builds the camera's six view-volume planes from projection times view and tests spheres against
 * them, and makes the bounding spheres those tests use from world boxes or from model-space boxes
 * moved by a model matrix. update has to run before isSphereVisible can cull anything: while the
 * planes are still zero, every distance is 0, so any sphere with a positive radius counts as
 * visible.
 */
#include "world/ViewFrustum.h"

#include "world/Camera.h"

#include <cmath>

namespace {

// glm stores columns, so matrix[c][index] reads across the columns to give row index.
glm::vec4 row(const glm::mat4& matrix, int index)
{
    return {matrix[0][index], matrix[1][index], matrix[2][index], matrix[3][index]};
}

glm::vec4 normalisedPlane(const glm::vec4& plane)
{
    // Dividing by the normal's length makes the plane distances world units, which can be compared
    // with a radius.
    const float length = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
    return plane / length;
}

} // namespace

void ViewFrustum::update(const Camera& camera)
{
    projection = camera.getProjectionMatrix();
    view = camera.getViewMatrix();
    clipMatrix = projection * view;

    const glm::vec4 x = row(clipMatrix, 0);
    const glm::vec4 y = row(clipMatrix, 1);
    const glm::vec4 z = row(clipMatrix, 2);
    const glm::vec4 w = row(clipMatrix, 3);
    // Clip-space x lies inside when -w <= x <= w, so w - x and w + x are the right and left
    // planes; y and z follow the same pattern.
    planes[0] = normalisedPlane(w - x);
    planes[1] = normalisedPlane(w + x);
    planes[2] = normalisedPlane(w + y);
    planes[3] = normalisedPlane(w - y);
    planes[4] = normalisedPlane(w - z);
    planes[5] = normalisedPlane(w + z);
}

bool ViewFrustum::isSphereVisible(const glm::vec3& centre, float radius) const
{
    if (!enabled) {
        return true;
    }
    for (const glm::vec4& plane : planes) {
        const float distance = plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w;
        // Touching counts as outside: with radius 1, a centre at distance exactly -1 is culled.
        if (distance <= -radius) {
            return false;
        }
    }
    return true;
}

BoundingSphere sphereAroundBox(const glm::vec3& min, const glm::vec3& max)
{
    const glm::vec3 size = max - min;
    // A box from 0 to 2 on each axis gives a diagonal of sqrt(12), about 3.46, so the radius is
    // about 1.73 around (1, 1, 1).
    const double diagonal = std::sqrt(static_cast<double>(size.x) * size.x + static_cast<double>(size.y) * size.y +
                                      static_cast<double>(size.z) * size.z);
    return {(min + max) * 0.5f, static_cast<float>(0.5 * diagonal)};
}

BoundingSphere sphereAroundModelBox(const glm::mat4& model, const glm::vec3& halfExtents)
{
    const glm::vec3 centre(model[3]);
    glm::vec3 worldHalfExtents;
    for (int axis = 0; axis < 3; ++axis) {
        // Each world axis adds up the absolute matrix entries times the half extents: a 45-degree
        // turn about y widens x from 0.2 to about 0.28.
        worldHalfExtents[axis] = std::abs(model[0][axis]) * halfExtents.x + std::abs(model[1][axis]) * halfExtents.y +
                                 std::abs(model[2][axis]) * halfExtents.z;
    }
    return sphereAroundBox(centre - worldHalfExtents, centre + worldHalfExtents);
}
