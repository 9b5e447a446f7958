#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// The single third-person view. It only builds matrices from its public fields; the frame
// update moves it behind the player, and mouse look and the scroll wheel change its angles
// through look and zoom so the limits below hold wherever the input comes from.
// Invariants kept by look and zoom: yaw in [0, 360), pitch in [-65, 65], fieldOfView in [20, 120].
class Camera {
public:
    glm::mat4 getRotationMatrix() const;
    glm::mat4 getViewMatrix() const;
    glm::mat4 getProjectionMatrix() const;
    glm::mat4 getViewProjectionMatrix() const;
    // Projection times rotation alone, so the sky stays centred on the eye.
    glm::mat4 getSkyboxMatrix() const;

    // Mouse look for one frame, with the cursor's offset in pixels from the window centre
    // (moving the mouse down gives a positive offsetY and raises the pitch). The caller turns
    // the player by the same unscaled offsetX and puts the cursor back at cursorCentre.
    void look(double offsetX, double offsetY);
    // Scroll wheel: one notch up (scrollOffset 1) narrows the view by 2 degrees.
    void zoom(double scrollOffset);
    // Puts the eye at the player's body plus its camera offset.
    void follow(const glm::vec3& playerPosition, const glm::vec3& cameraOffset);

    glm::vec3 position{0.0f};
    glm::vec3 characterPosition{0.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
    float fieldOfView = 60.0f;
    float nearPlane = 0.01f;
    float farPlane = 40.0f;
    // Overwritten from the window size right after creation.
    float aspectRatio = 1.7777778f;
};

// The pixel the cursor is put back to after each mouse-look step: the integer halves of the
// window size (512, 384 for a 1024 x 768 window).
struct CursorCentre {
    int x;
    int y;
};
CursorCentre cursorCentre(int windowWidth, int windowHeight);
