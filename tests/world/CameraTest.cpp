/*
 * Checks the camera through what its matrices do rather than through its fields. The tests build
 * the expected projection, rotation, view and skybox matrices with glm and compare them element by
 * element. They also cover mouse look, zoom, following a player and the cursor centre. Mouse look
 * must wrap yaw into [0, 360) and clamp pitch to ±65 degrees. Zoom must keep the field of view
 * between 20 and 120 degrees.
 */
#include "world/Camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <string>

namespace {

// Indexes column first, as glm stores matrices, so a failure message names the element the same
// way the expected matrix was written.
void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-5f)
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(actual[column][row], expected[column][row], tolerance)
                << "at [" << column << "][" << row << "]";
        }
    }
}

// The eye-space direction the camera looks along, carried back into the world.
glm::vec3 lookDirection(const Camera& camera)
{
    // A w of 0 makes this a direction, so translation has no effect; the inverse rotation carries
    // eye-space -Z back into world axes.
    return glm::vec3(glm::inverse(camera.getRotationMatrix()) * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f));
}

// What a fresh camera sees, rather than what its fields hold: from the eye at the origin, along
// -Z, from a hundredth of a unit to forty units ahead, 60 degrees from top to bottom and as
// wide as a 16:9 picture.
TEST(CameraTest, AFreshCameraSeesFromAHundredthToFortyUnitsAheadThroughSixtyDegrees)
{
    const Camera camera;
    // A point is inside the view volume when clip w is positive and each of x, y and z lies within
    // ±w; w > 0 also rejects points behind the eye.
    const auto inView = [&](glm::vec3 point) {
        const glm::vec4 clip = camera.getViewProjectionMatrix() * glm::vec4(point, 1.0f);
        return clip.w > 0.0f && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w && std::abs(clip.z) <= clip.w;
    };
    // Half of the 60-degree vertical angle. At 10 units ahead the top edge lies at y = 10 · tan
    // 30° ≈ 5.77, and the right edge at 5.77 · 16/9 ≈ 10.26.
    const float tan30 = std::tan(glm::radians(30.0f));
    const struct {
        const char* name;
        glm::vec3 point;
        bool seen;
    } cases[] = {
        {"just beyond the near plane", {0, 0, -0.011f}, true},
        {"just before it", {0, 0, -0.009f}, false},
        {"just before the far plane", {0, 0, -39.9f}, true},
        {"just beyond it", {0, 0, -40.1f}, false},
        {"behind the eye", {0, 0, 1}, false},
        {"just inside the top edge", {0, 10 * tan30 * 0.99f, -10}, true},
        {"just above it", {0, 10 * tan30 * 1.01f, -10}, false},
        {"just inside the bottom edge", {0, -10 * tan30 * 0.99f, -10}, true},
        {"just inside the right edge", {10 * tan30 * 16 / 9 * 0.99f, 0, -10}, true},
        {"just right of it", {10 * tan30 * 16 / 9 * 1.01f, 0, -10}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inView(c.point), c.seen) << c.name;
}

TEST(CameraTest, ProjectionMatchesTheRightHandedTableForSeveralSettings)
{
    struct Case {
        float fieldOfView;
        float aspectRatio;
        float nearPlane;
        float farPlane;
    };
    // The cases are narrow, medium and wide angles, with near and far planes changed in the last
    // one.
    for (const Case& c : {Case{60, 4.0f / 3.0f, 0.01f, 40}, Case{20, 16.0f / 9.0f, 0.01f, 40},
                          Case{120, 1.0f, 0.5f, 100}}) {
        SCOPED_TRACE(std::to_string(c.fieldOfView));
        Camera camera;
        camera.fieldOfView = c.fieldOfView;
        camera.aspectRatio = c.aspectRatio;
        camera.nearPlane = c.nearPlane;
        camera.farPlane = c.farPlane;
        // The vertical angle in radians, held in double before it is halved.
        const double f = c.fieldOfView * 0.017453292f;
        const auto t = static_cast<float>(std::tan(f * 0.5));
        glm::mat4 expected(0.0f);
        // For 60 degrees at 4:3, t = tan 30° ≈ 0.577, so [1][1] ≈ 1.732 and [0][0] ≈ 1.732 / 1.333
        // ≈ 1.299.
        expected[0][0] = 1.0f / (t * c.aspectRatio);
        expected[1][1] = 1.0f / t;
        // With near 0.01 and far 40 this is -40.01 / 39.99 ≈ -1.0005, and [3][2] is -0.8 / 39.99 ≈
        // -0.020.
        expected[2][2] = -(c.farPlane + c.nearPlane) / (c.farPlane - c.nearPlane);
        // Copies -z of the eye-space point into clip w, which gives the perspective divide.
        expected[2][3] = -1.0f;
        expected[3][2] = -(2.0f * c.farPlane * c.nearPlane) / (c.farPlane - c.nearPlane);
        expectMatrixNear(camera.getProjectionMatrix(), expected);
    }
}

TEST(CameraTest, MatricesComposeRotationThenTranslation)
{
    Camera camera;
    camera.position = glm::vec3(3.0f, -2.0f, 7.5f);
    camera.yaw = 30.0f;
    camera.pitch = -20.0f;
    camera.aspectRatio = 4.0f / 3.0f;

    // Pitch about X is applied after yaw about Y, so the world is turned sideways first and then
    // tilted.
    const glm::mat4 rotation = glm::rotate(glm::rotate(glm::mat4(1.0f), glm::radians(-20.0f), glm::vec3(1, 0, 0)),
                                           glm::radians(30.0f), glm::vec3(0, 1, 0));
    expectMatrixNear(camera.getRotationMatrix(), rotation);

    const glm::mat4 view = camera.getViewMatrix();
    // The view first moves the eye to the origin by the negated position, then rotates.
    expectMatrixNear(view, rotation * glm::translate(glm::mat4(1.0f), glm::vec3(-3.0f, 2.0f, -7.5f)));
    // The eye itself lands on the origin of eye space.
    const glm::vec4 eye = view * glm::vec4(camera.position, 1.0f);
    EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-5f);

    // The skybox matrix leaves out the translation, so the sky never comes nearer as the eye
    // moves.
    expectMatrixNear(camera.getViewProjectionMatrix(), camera.getProjectionMatrix() * view);
    expectMatrixNear(camera.getSkyboxMatrix(), camera.getProjectionMatrix() * rotation);
}

TEST(CameraTest, SkyboxMatrixIgnoresPositionButFollowsTurning)
{
    Camera camera;
    camera.yaw = 45.0f;
    const glm::mat4 before = camera.getSkyboxMatrix();
    camera.position = glm::vec3(10.0f, 5.0f, -3.0f);
    // A zero tolerance demands exact equality, because position must not enter the skybox matrix
    // at all.
    expectMatrixNear(camera.getSkyboxMatrix(), before, 0.0f);
    // With the eye moved away from the origin, the full view-projection must differ from the
    // rotation-only form, so translation is really used there.
    EXPECT_NE(camera.getViewProjectionMatrix(), camera.getProjectionMatrix() * camera.getRotationMatrix());
    camera.yaw = 90.0f;
    EXPECT_NE(camera.getSkyboxMatrix(), before);
}

TEST(CameraTest, LooksAlongTheWorldAxesItIsTurnedTo)
{
    struct Case {
        float yaw;
        float pitch;
        glm::vec3 direction;
    };
    // A positive yaw (mouse to the right) turns the view towards +X; a positive pitch
    // (mouse down) tilts it towards -Y.
    for (const Case& c : {Case{0, 0, {0, 0, -1}}, Case{90, 0, {1, 0, 0}}, Case{180, 0, {0, 0, 1}},
                          Case{270, 0, {-1, 0, 0}}, Case{0, 30, {0, -0.5f, -0.8660254f}}}) {
        SCOPED_TRACE(std::to_string(c.yaw) + " " + std::to_string(c.pitch));
        Camera camera;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        const glm::vec3 direction = lookDirection(camera);
        EXPECT_NEAR(direction.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(direction.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(direction.z, c.direction.z, 1e-5f);
    }
}

TEST(CameraTest, MouseLookWrapsYawAndClampsPitch)
{
    struct Case {
        const char* name;
        float yaw;
        float pitch;
        double offsetX;
        double offsetY;
        float expectedYaw;
        float expectedPitch;
    };
    // Each pixel turns 0.2 degrees. For example, 10 + 5 · 0.2 gives yaw 11, and 10 · 0.2 gives
    // pitch 2. An offset of 3610 is 722 degrees, which wraps twice to 2, and -3610 wraps to 358. A
    // pitch of 65 + 0.2 clamps back to 65.
    const Case cases[] = {
        {"step right and down", 10, 0, 5, 10, 11, 2},
        {"left of zero wraps below 360", 0, 0, -1, 0, 359.8f, 0},
        {"exactly 360 becomes 0", 359.0f, 0, 5, 0, 0, 0},
        {"several turns wrap", 0, 0, 3610, 0, 2, 0},
        {"far left wraps", 0, 0, -3610, 0, 358, 0},
        // 1.4f lies just below 1.4, so seven pixels left leave a hair below zero; adding 360
        // rounds to 360 as a float, which must still come out in [0, 360).
        {"rounding to 360 is 0", 1.4f, 0, -7, 0, 0, 0},
        {"pitch 65 stays", 0, 65, 0, 0, 0, 65},
        {"pitch -65 stays", 0, -65, 0, 0, 0, -65},
        {"pitch 65.2 clamps", 0, 65, 0, 1, 0, 65},
        {"pitch below -65 clamps", 0, -60, 0, -100, 0, -65},
        {"pitch up to the limit", 0, 64.8f, 0, 1, 0, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        camera.look(c.offsetX, c.offsetY);
        EXPECT_NEAR(camera.yaw, c.expectedYaw, 1e-4f);
        // Checked in every case, not only the wrapping ones, so no path can leave yaw at exactly
        // 360.
        EXPECT_GE(camera.yaw, 0.0f);
        EXPECT_LT(camera.yaw, 360.0f);
        EXPECT_NEAR(camera.pitch, c.expectedPitch, 1e-4f);
    }
}

TEST(CameraTest, MouseLookAccumulatesInSinglePrecisionSteps)
{
    Camera camera;
    // 1800 steps of 0.2 degrees make one full turn, and yaw is checked to stay in range after each
    // step.
    for (int frame = 0; frame < 1800; ++frame) {
        camera.look(1.0, 0.0);
        ASSERT_GE(camera.yaw, 0.0f);
        ASSERT_LT(camera.yaw, 360.0f);
    }
    // 360 degrees in 0.2-degree steps, with float rounding along the way.
    EXPECT_NEAR(std::fmod(camera.yaw + 180.0f, 360.0f) - 180.0f, 0.0f, 0.05f);
}

TEST(CameraTest, ZoomNarrowsAndWidensWithinItsLimits)
{
    struct Case {
        const char* name;
        float start;
        double notches;
        int repeat;
        float expected;
    };
    // Each notch narrows the view by 2 degrees and a negative notch widens it. 60 - 0.25 · 2 gives
    // 59.5; thirty notches down reach exactly 120, and twenty notches up reach exactly 20.
    const Case cases[] = {
        {"one notch up", 60, 1, 1, 58},
        {"one notch down", 60, -1, 1, 62},
        {"thirty notches down stop at 120", 60, -1, 30, 120},
        {"forty notches down stop at 120", 60, -1, 40, 120},
        {"twenty notches up stop at 20", 60, 1, 20, 20},
        {"thirty notches up stop at 20", 60, 1, 30, 20},
        {"a fractional touchpad scroll", 60, 0.25, 1, 59.5f},
        {"one large scroll clamps", 60, -100, 1, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera;
        camera.fieldOfView = c.start;
        for (int i = 0; i < c.repeat; ++i) {
            camera.zoom(c.notches);
        }
        EXPECT_FLOAT_EQ(camera.fieldOfView, c.expected);
    }
}

TEST(CameraTest, FollowPutsTheEyeAtThePlayerPlusOffset)
{
    Camera camera;
    // The eye is the player position plus the offset, so y is -8.24 + 1.5 = -6.74. The player
    // position itself is stored unchanged.
    camera.follow(glm::vec3(1.0f, -8.24f, 2.0f), glm::vec3(0.0f, 1.5f, 3.0f));
    EXPECT_EQ(camera.characterPosition, glm::vec3(1.0f, -8.24f, 2.0f));
    EXPECT_FLOAT_EQ(camera.position.x, 1.0f);
    EXPECT_FLOAT_EQ(camera.position.y, -6.74f);
    EXPECT_FLOAT_EQ(camera.position.z, 5.0f);
}

TEST(CameraTest, CursorCentreIsTheTruncatedHalfOfTheWindow)
{
    EXPECT_EQ(cursorCentre(1024, 768).x, 512);
    EXPECT_EQ(cursorCentre(1024, 768).y, 384);
    // Integer halving rounds down: 1365 / 2 gives 682 and 767 / 2 gives 383.
    EXPECT_EQ(cursorCentre(1365, 767).x, 682);
    EXPECT_EQ(cursorCentre(1365, 767).y, 383);
}

} // namespace
