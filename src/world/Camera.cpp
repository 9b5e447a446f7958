/*
 * Builds the camera's matrices from its angles and eye position, and applies mouse-look and scroll
 * input to those angles within fixed limits. The view rotates the world by yaw about Y and then by
 * pitch about X, after a translation that moves the eye to the origin. The sky matrix leaves out
 * that translation. look and zoom clamp the angles, so writing yaw, pitch or fieldOfView directly
 * skips the limits.
 */
#include "world/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// Degrees to radians as a single-precision constant, so every matrix sees the same angle.
constexpr float degreesToRadians = 0.017453292f;
constexpr double lookDegreesPerPixel = 0.2;
constexpr float pitchLimit = 65.0f;
constexpr float narrowestFieldOfView = 20.0f;
constexpr float widestFieldOfView = 120.0f;
constexpr float zoomDegreesPerNotch = 2.0f;

} // namespace

glm::mat4 Camera::getRotationMatrix() const
{
    // Composed as Rx times Ry, so a point turns by yaw first and then by pitch.
    glm::mat4 rotation = glm::rotate(glm::mat4(1.0f), pitch * degreesToRadians, glm::vec3(1.0f, 0.0f, 0.0f));
    return glm::rotate(rotation, yaw * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 Camera::getViewMatrix() const
{
    return getRotationMatrix() * glm::translate(glm::mat4(1.0f), -position);
}

glm::mat4 Camera::getProjectionMatrix() const
{
    // glm::perspective takes the vertical angle in radians.
    return glm::perspective(fieldOfView * degreesToRadians, aspectRatio, nearPlane, farPlane);
}

glm::mat4 Camera::getViewProjectionMatrix() const
{
    return getProjectionMatrix() * getViewMatrix();
}

glm::mat4 Camera::getSkyboxMatrix() const
{
    return getProjectionMatrix() * getRotationMatrix();
}

void Camera::look(double offsetX, double offsetY)
{
    // With yaw 350 and offsetX 100: 350 + 20 = 370, and fmod gives 10.
    yaw = static_cast<float>(static_cast<double>(yaw) + offsetX * lookDegreesPerPixel);
    // fmod keeps the sign of the dividend, so -30 stays -30 and becomes 330 below.
    yaw = std::fmod(yaw, 360.0f);
    if (yaw < 0.0f) {
        yaw += 360.0f;
    }
    // A tiny negative remainder plus 360 rounds to 360 as a float; that is the same angle as 0.
    if (yaw >= 360.0f) {
        yaw = 0.0f;
    }

    pitch = static_cast<float>(static_cast<double>(pitch) + offsetY * lookDegreesPerPixel);
    // With pitch 60 and offsetY 50: 60 + 10 = 70, clamped to 65.
    if (pitch > pitchLimit) {
        pitch = pitchLimit;
    } else if (pitch < -pitchLimit) {
        pitch = -pitchLimit;
    }
}

void Camera::zoom(double scrollOffset)
{
    // fov 60 with scroll 3 gives 54; with scroll -40 it gives 140, clamped to 120.
    fieldOfView -= static_cast<float>(scrollOffset) * zoomDegreesPerNotch;
    if (fieldOfView < narrowestFieldOfView) {
        fieldOfView = narrowestFieldOfView;
    }
    if (fieldOfView > widestFieldOfView) {
        fieldOfView = widestFieldOfView;
    }
}

void Camera::follow(const glm::vec3& playerPosition, const glm::vec3& cameraOffset)
{
    position = playerPosition + cameraOffset;
    characterPosition = playerPosition;
}

CursorCentre cursorCentre(int windowWidth, int windowHeight)
{
    // Integer division truncates, so a 1025-pixel-wide window gives x 512.
    return {windowWidth / 2, windowHeight / 2};
}
