#pragma once

#include "world/PhysicsWorld.h"

#include <LinearMath/btVector3.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class btCapsuleShape;
class btDiscreteDynamicsWorld;
class btKinematicCharacterController;
class btPairCachingGhostObject;
class Model;

// What every round starts from, the first as much as each new one: no key's flag set, no
// charge, the arms and the strike at rest, facing -Z (walking ahead subtracts forwardVector),
// sideways walking slower (rightVector is the shorter), the camera above and behind. Player
// holds it as its base, so these initialisers are the one place the start is written.
struct PlayerRoundState {
    bool moveForward = false;
    bool moveBackward = false;
    bool moveRight = false;
    bool moveLeft = false;
    bool swinging = false;
    bool charged = false;
    glm::mat4 leftArmMatrix{1.0f};
    glm::mat4 rightArmMatrix{1.0f};
    glm::mat4 strikeMatrix{1.0f};
    bool pendulumRising = true;
    bool striking = false;
    bool strikeReady = false;
    float pendulumPhase = 0.0f;
    float strikeAngle = 0.0f;
    float strikeProgress = 1.0f;
    btVector3 forwardVector{0, 0, 1};
    btVector3 rightVector{0.8f, 0, 0};
    btVector3 cameraOffset{0, 1.5f, 3};

protected:
    // The physics step of the frame in progress, set by updateAnimation, which runs before the
    // keyboard is read.
    float frameStep = longestPhysicsStep;
};

// The robot: a capsule-shaped kinematic character in the physics world, drawn from five models
// (body, two arms, a plain and a glowing lightsaber). Input writes the flags, the frame update
// runs turn, updateAnimation and updateMovement, and none of those touch GL; only draw and
// drawShadow do. The character position is the origin of the ghost object's transform.
class Player : public PlayerRoundState {
public:
    // Takes the five models from the game state; the character exists after createController.
    Player();
    // Takes the character out of the world it was added to. The game never deletes the player.
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Puts the character, standing upright at the origin, into the game state's dynamicsWorld.
    void createController();
    // A new round: the character stands upright at the origin again, facing as at the start,
    // without a charge, with no key's flag set and its arms and lightsaber as at the start.
    void returnToStart();
    // Mouse look: turns body, walk vectors and camera offset by the cursor's horizontal offset.
    void turn(double offsetX);
    void updateAnimation(float dt);
    void updateMovement(float dt);
    // Starts a jump only while the character stands on something, so a held key jumps once
    // per landing instead of climbing through the air. The jump is as high at every frame
    // rate: see jumpSpeedFor.
    void jump();
    // Arm matrices for this frame: spread with the height in the air, the pendulum on the ground.
    void poseArms();

    void draw();
    void drawShadow();
    glm::vec3 characterPosition() const;

    // Units per second of walking straight ahead or back; sideways is slower (rightVector).
    static constexpr float walkSpeed = 5.0f;
    // Radians per pixel of cursor offset, very nearly the camera's 0.2 degrees.
    static constexpr float turnPerPixel = 0.0034906f;

    btKinematicCharacterController* controller = nullptr;
    Model* robotModel = nullptr;
    Model* lightsaberModel = nullptr;
    Model* lightsaberGlowModel = nullptr;
    Model* rightArmModel = nullptr;
    Model* leftArmModel = nullptr;
    btPairCachingGhostObject* ghost = nullptr;

private:
    glm::mat4 computeStrikeMatrix(float dt);
    // One physics step's worth of the strike and of the walking pendulum.
    void advanceStrike(float seconds);
    void swingPendulum(float seconds);
    glm::mat4 bodyMatrix() const;
    Model* currentLightsaber() const;

    btCapsuleShape* capsule = nullptr;
    btDiscreteDynamicsWorld* world = nullptr;
};
