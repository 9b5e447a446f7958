/*
 * Checks that ViewFrustum::update takes the camera's projection and view, multiplies them into the
 * clip matrix and pulls six unit-length, inward-facing planes from it. It also checks that
 * isSphereVisible culls a sphere only when it lies wholly behind one of those planes, and that
 * switching `enabled` off makes every sphere count as visible while update keeps the planes
 * current. The last test covers the two bounding-sphere helpers that give the culling its spheres.
 * The expected numbers assume the resting camera: a 60 degree vertical opening, a near plane at
 * 0.01 and a far plane at 40.
 */
#include "world/Camera.h"
#include "world/ViewFrustum.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

namespace {

// The game's camera at rest: at the origin, looking down -Z, default window.
Camera restingCamera()
{
    // Only the aspect ratio is set; every expected plane below is built from 4/3 and the camera's
    // own defaults.
    Camera camera;
    camera.aspectRatio = 4.0f / 3.0f;
    return camera;
}

// Evaluates the plane equation at `point`. Because the planes are unit length and face inwards, a
// positive result is the distance inside that plane and a negative one the distance outside it.
float signedDistance(const glm::vec4& plane, const glm::vec3& point)
{
    return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w;
}

// The normal is checked tightly and the offset `w` with a tolerance chosen by the caller, because
// the far plane's offset is much less precise than the others.
void expectPlaneNear(const glm::vec4& actual, const glm::vec4& expected, float dTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    EXPECT_NEAR(actual.w, expected.w, dTolerance);
}

TEST(ViewFrustumTest, PlanesOfTheRestingCameraAreUnitLengthAndFaceInwards)
{
    ViewFrustum frustum;
    const Camera camera = restingCamera();
    frustum.update(camera);

    EXPECT_EQ(frustum.projection, camera.getProjectionMatrix());
    EXPECT_EQ(frustum.view, camera.getViewMatrix());
    EXPECT_EQ(frustum.clipMatrix, camera.getProjectionMatrix() * camera.getViewMatrix());

    // Half the horizontal opening, from the vertical 60 degrees and four thirds.
    const float tanHalfWidth = std::tan(glm::radians(30.0f)) * 4.0f / 3.0f;
    // A side plane (±1, 0, -tan) has length sqrt(1 + tan²), so this factor makes it unit length.
    // Here tan ≈ 0.5774 × 4/3 ≈ 0.7698, which gives a factor of about 0.7924.
    const float sideScale = 1.0f / std::sqrt(1.0f + tanHalfWidth * tanHalfWidth);
    const float tanHalfHeight = std::tan(glm::radians(30.0f));
    const float upDownScale = 1.0f / std::sqrt(1.0f + tanHalfHeight * tanHalfHeight);
    // Plane 0 bounds the right edge: -x - 0.7698·z is negative for (20, 0, -10) and positive
    // straight ahead. Plane 1 bounds the left edge, plane 2 the bottom and plane 3 the top.
    expectPlaneNear(frustum.planes[0], glm::vec4(-1.0f, 0.0f, -tanHalfWidth, 0.0f) * sideScale, 1e-5f);
    expectPlaneNear(frustum.planes[1], glm::vec4(1.0f, 0.0f, -tanHalfWidth, 0.0f) * sideScale, 1e-5f);
    expectPlaneNear(frustum.planes[2], glm::vec4(0.0f, 1.0f, -tanHalfHeight, 0.0f) * upDownScale, 1e-5f);
    expectPlaneNear(frustum.planes[3], glm::vec4(0.0f, -1.0f, -tanHalfHeight, 0.0f) * upDownScale, 1e-5f);
    // The far plane comes from a difference of nearly equal floats, so its distance is coarse.
    expectPlaneNear(frustum.planes[4], glm::vec4(0.0f, 0.0f, 1.0f, 40.0f), 0.02f);
    // The near plane is -z - 0.01 ≥ 0, so only points more than 0.01 in front of the eye are
    // inside it.
    expectPlaneNear(frustum.planes[5], glm::vec4(0.0f, 0.0f, -1.0f, -0.01f), 1e-5f);
    // Every normal must be unit length, or isSphereVisible would compare radii against scaled
    // distances.
    for (const glm::vec4& plane : frustum.planes) {
        EXPECT_NEAR(glm::length(glm::vec3(plane)), 1.0f, 1e-6f);
    }
}

TEST(ViewFrustumTest, PlanesFollowAMovedAndTurnedCamera)
{
    Camera camera = restingCamera();
    camera.position = glm::vec3(5.0f, 2.0f, 0.0f);
    camera.yaw = 90.0f;
    ViewFrustum frustum;
    frustum.update(camera);
    // Looking along +X from x = 5: the far plane sits at x = 45, the near one just ahead.
    expectPlaneNear(frustum.planes[4], glm::vec4(-1.0f, 0.0f, 0.0f, 45.0f), 0.02f);
    expectPlaneNear(frustum.planes[5], glm::vec4(1.0f, 0.0f, 0.0f, -5.01f), 1e-4f);
}

// A sphere counts as visible unless its centre lies more than its radius outside some plane.
// Worked cases: at z = 0.5 the near distance is -0.51, and a radius of 0.6 reaches past it; at z =
// -41 the far distance is -1, and a radius of 0.9 falls short. At (8.2, 0, -10) the right plane
// gives about (-8.2 + 7.698) × 0.7924 ≈ -0.40, so a radius of 1 still shows.
TEST(ViewFrustumTest, SpheresAroundTheRestingCamera)
{
    struct Case {
        const char* name;
        glm::vec3 centre;
        float radius;
        bool visible;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, -10}, 0.3f, true},
        {"behind the eye", {0, 0, 10}, 0.3f, false},
        {"behind but reaching past the near plane", {0, 0, 0.5f}, 0.6f, true},
        {"a radius beyond the far plane", {0, 0, -41}, 0.9f, false},
        {"reaching back inside the far plane", {0, 0, -40.5f}, 0.6f, true},
        {"off to the right", {30, 0, -10}, 1.0f, false},
        {"off to the left", {-30, 0, -10}, 1.0f, false},
        {"above", {0, 30, -10}, 1.0f, false},
        {"below", {0, -30, -10}, 1.0f, false},
        {"centre outside, edge inside", {8.2f, 0, -10}, 1.0f, true},
    };
    ViewFrustum frustum;
    frustum.update(restingCamera());
    for (const Case& c : cases) {
        // Names the failing case in the output, since a single loop runs every row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.isSphereVisible(c.centre, c.radius), c.visible);
    }
}

// Pins down the boundary: a radius exactly equal to the outside distance is culled, and the next
// larger float is not. The comparison is therefore strict.
TEST(ViewFrustumTest, ASphereExactlyItsRadiusOutsideAPlaneIsCulled)
{
    ViewFrustum frustum;
    frustum.update(restingCamera());
    // For each side plane, a centre beside the view whose distance to that plane alone is negative.
    const glm::vec3 centres[] = {{20, 0, -10}, {-20, 0, -10}, {0, -20, -10}, {0, 20, -10}, {0, 0, -45}, {0, 0, 3}};
    // Each centre is paired with the plane it lies outside: right, left, bottom, top, far and then
    // near, in the order update stores them.
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE("plane " + std::to_string(index));
        const float distance = signedDistance(frustum.planes[index], centres[index]);
        // Guards the premise, so that the radius derived below is positive and really measures
        // that plane.
        ASSERT_LT(distance, 0.0f);
        const float radius = -distance;
        EXPECT_FALSE(frustum.isSphereVisible(centres[index], radius));
        // Rounding towards 100 gives the smallest float above `radius`.
        EXPECT_TRUE(frustum.isSphereVisible(centres[index], std::nextafter(radius, 100.0f)));
    }
}

// While culling is off, isSphereVisible answers true without looking at the planes, yet update
// still has to refresh them so that culling resumes with the current view.
TEST(ViewFrustumTest, SwitchedOffEverythingCountsAsVisibleAndPlanesStayCurrent)
{
    ViewFrustum frustum;
    Camera camera = restingCamera();
    frustum.update(camera);
    const glm::vec3 behind(0.0f, 0.0f, 10.0f);
    ASSERT_FALSE(frustum.isSphereVisible(behind, 0.3f));

    frustum.enabled = false;
    EXPECT_TRUE(frustum.isSphereVisible(behind, 0.3f));
    // Even a zero-radius point far behind the eye passes while culling is off.
    EXPECT_TRUE(frustum.isSphereVisible(glm::vec3(0.0f, 0.0f, 1000.0f), 0.0f));

    // Turned around while culling is off: back on, the planes of the turned camera apply.
    camera.yaw = 180.0f;
    // Updated while culling is still off. The checks below show that these planes, and not the
    // stale ones, apply once culling is back on.
    frustum.update(camera);
    frustum.enabled = true;
    EXPECT_TRUE(frustum.isSphereVisible(behind, 0.3f));
    EXPECT_FALSE(frustum.isSphereVisible(glm::vec3(0.0f, 0.0f, -10.0f), 0.3f));
}

TEST(ViewFrustumTest, BoundingSpheresOfBoxes)
{
    // The box runs from min to max, so the centre is the midpoint (1, 1, 4). The half extents (2,
    // 1, 2) give a half diagonal of sqrt(4 + 1 + 4) = 3.
    const BoundingSphere box = sphereAroundBox(glm::vec3(-1.0f, 0.0f, 2.0f), glm::vec3(3.0f, 2.0f, 6.0f));
    EXPECT_EQ(box.centre, glm::vec3(1.0f, 1.0f, 4.0f));
    EXPECT_FLOAT_EQ(box.radius, 3.0f);

    struct Case {
        const char* name;
        glm::mat4 model;
        glm::vec3 halfExtents;
        glm::vec3 centre;
        float radius;
    };
    const glm::mat4 identity(1.0f);
    // The expected radii show that sphereAroundModelBox bounds the world-aligned box around the
    // transformed box. Unturned, half extents (0.2, 0.4, 0.2) give sqrt(0.24). A 45 degree turn
    // widens x and z to 0.2·√2 ≈ 0.283 each, giving sqrt(0.08 + 0.16 + 0.08) = sqrt(0.32). Scaling
    // by 2 doubles the radius, and the centre is the model's translation in each case.
    const Case cases[] = {
        {"power-up cube", glm::translate(identity, glm::vec3(1, 2, 3)), glm::vec3(0.2f), {1, 2, 3},
         0.2f * std::sqrt(3.0f)},
        // Turned a quarter of a right angle the box widens along X and Z.
        {"plant turned 45 degrees", glm::rotate(glm::translate(identity, glm::vec3(-2, 0, 4)), glm::radians(45.0f),
                                                glm::vec3(0, 1, 0)),
         glm::vec3(0.2f, 0.4f, 0.2f), {-2, 0, 4}, std::sqrt(0.32f)},
        {"plant grown twice as big", glm::scale(identity, glm::vec3(2.0f)), glm::vec3(0.2f, 0.4f, 0.2f), {0, 0, 0},
         2.0f * std::sqrt(0.24f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundingSphere sphere = sphereAroundModelBox(c.model, c.halfExtents);
        EXPECT_NEAR(sphere.centre.x, c.centre.x, 1e-6f);
        EXPECT_NEAR(sphere.centre.y, c.centre.y, 1e-6f);
        EXPECT_NEAR(sphere.centre.z, c.centre.z, 1e-6f);
        EXPECT_NEAR(sphere.radius, c.radius, 1e-5f);
    }
}

} // namespace
