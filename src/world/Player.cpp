#include "world/Player.h"

#include "app/GameState.h"
#include "render/Model.h"
#include "world/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr btScalar capsuleRadius = 0.3f;
constexpr btScalar capsuleHeight = 1.0f;
constexpr btScalar stepHeight = 0.35f;
constexpr btScalar jumpSpeed = 9.0f;
constexpr btScalar fallSpeed = 5.0f;
constexpr int characterGroup = btBroadphaseProxy::CharacterFilter;
constexpr int characterMask = btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::StaticFilter;
constexpr int characterFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CHARACTER_OBJECT;
// The walk starts from this tiny sideways step rather than from zero, even with no key held.
constexpr btScalar restingDrift = 0.00001f;
constexpr float pendulumSpeed = 3.0f;
constexpr float strikeSpeed = 3.0f;
constexpr float armSpreadPerUnit = 0.2f;

// The controller moves by the speed it had after each step's gravity, which takes v * step / 2
// off the height of a jump: 1.30 at sixty steps a second, 1.36 at 240. Launching slower by
// gravity * (a sixtieth - step) / 2 gives every step length the height of a sixtieth, within a
// thousandth; at a sixtieth it is the jump speed itself.
btScalar jumpSpeedFor(float step, btScalar gravity)
{
    return jumpSpeed - gravity * (longestPhysicsStep - step) * 0.5f;
}

// Upright at the origin, facing -Z.
btTransform startTransform()
{
    btTransform start;
    start.setIdentity();
    return start;
}

}

Player::Player()
    : robotModel(gameState.robotModel)
    , lightsaberModel(gameState.lightsaberModel)
    , lightsaberGlowModel(gameState.lightsaberGlowModel)
    , rightArmModel(gameState.rightArmModel)
    , leftArmModel(gameState.leftArmModel)
{
}

Player::~Player()
{
    if (world) {
        world->removeAction(controller);
        world->removeCollisionObject(ghost);
    }
    delete controller;
    delete ghost;
    delete capsule;
}

void Player::createController()
{
    const btTransform start = startTransform();
    ghost = new btPairCachingGhostObject();
    ghost->setWorldTransform(start);
    capsule = new btCapsuleShape(capsuleRadius, capsuleHeight);
    ghost->setCollisionShape(capsule);
    ghost->setCollisionFlags(characterFlags);
    controller = new btKinematicCharacterController(ghost, capsule, stepHeight, btVector3(0, 1, 0));
    // The controller turns the ghost from its default Z-up frame to the up axis given, which
    // would lay the capsule on its side; the character starts upright.
    ghost->setWorldTransform(start);
    // No ghost-pair callback fills the ghost's pair list, so sweeps go through the broadphase.
    controller->setUseGhostSweepTest(false);
    controller->setJumpSpeed(jumpSpeed);
    controller->setFallSpeed(fallSpeed);
    world = gameState.dynamicsWorld;
    world->addCollisionObject(ghost, characterGroup, characterMask);
    world->addAction(controller);
}

void Player::returnToStart()
{
    static_cast<PlayerRoundState&>(*this) = PlayerRoundState();
    if (!controller)
        return;
    // Drops the fall or jump in progress and the walk, which would otherwise carry on from the
    // start.
    controller->reset(world);
    ghost->setWorldTransform(startTransform());
}

void Player::turn(double offsetX)
{
    const auto angle = static_cast<float>(offsetX * static_cast<double>(turnPerPixel));
    const btVector3 axis(0, -1, 0);
    const btMatrix3x3 rotation(btQuaternion(0, -std::sin(angle / 2), 0, std::cos(angle / 2)));
    btTransform& transform = ghost->getWorldTransform();
    transform.setBasis(transform.getBasis() * rotation);
    forwardVector = forwardVector.rotate(axis, angle);
    rightVector = rightVector.rotate(axis, angle);
    cameraOffset = cameraOffset.rotate(axis, angle);
}

void Player::updateAnimation(float dt)
{
    frameStep = physicsSteps(dt).seconds;
    strikeMatrix = computeStrikeMatrix(dt);
}

glm::mat4 Player::computeStrikeMatrix(float dt)
{
    // Step by step as the physics world goes, so a strike lasts as long at any frame rate.
    const PhysicsSteps steps = physicsSteps(dt);
    for (int index = 0; index < steps.count; ++index)
        advanceStrike(steps.seconds);
    glm::mat4 matrix = bodyMatrix();
    if (!striking)
        return matrix;
    matrix = glm::rotate(matrix, strikeAngle, glm::vec3(1, 0, 0));
    matrix = glm::rotate(matrix, (2 - strikeAngle) * 0.25f, glm::vec3(0, 0, 1));
    return glm::rotate(matrix, (1 - strikeAngle) / 3, glm::vec3(0, 1, 0));
}

void Player::advanceStrike(float seconds)
{
    if (swinging && strikeReady) {
        strikeProgress = 1.0f;
        striking = true;
        strikeReady = false;
    }
    // Runs every step, striking or not, so the progress cycles on its own and the first
    // strike becomes possible only after one full cycle.
    const float step = strikeSpeed * seconds;
    const double progress = strikeProgress;
    strikeProgress = static_cast<float>(progress - (1.8 - progress) * step);
    strikeAngle = static_cast<float>(strikeProgress * 1.5);
    if (strikeProgress < -0.5f) {
        strikeProgress = 1.0f;
        striking = false;
        strikeReady = true;
    }
}

void Player::updateMovement(float dt)
{
    btVector3 walk(restingDrift, 0, 0);
    if (moveForward)
        walk -= forwardVector;
    if (moveBackward)
        walk += forwardVector;
    if (moveLeft)
        walk -= rightVector;
    if (moveRight)
        walk += rightVector;
    // The controller moves the character by the walk direction in every physics step.
    const PhysicsSteps steps = physicsSteps(dt);
    walk *= walkSpeed;
    walk *= steps.seconds;
    if (controller)
        controller->setWalkDirection(walk);

    if (!moveForward && !moveBackward)
        return;
    for (int index = 0; index < steps.count; ++index)
        swingPendulum(steps.seconds);
}

void Player::swingPendulum(float seconds)
{
    const float swing = pendulumSpeed * seconds;
    if (pendulumRising) {
        pendulumPhase += swing;
        if (pendulumPhase > 1.0f)
            pendulumRising = false;
    } else {
        pendulumPhase -= swing;
        if (pendulumPhase < -1.0f)
            pendulumRising = true;
    }
}

void Player::jump()
{
    if (controller && controller->canJump())
        controller->jump(btVector3(0, jumpSpeedFor(frameStep, controller->getGravity().length()), 0));
}

void Player::poseArms()
{
    const glm::mat4 body = bodyMatrix();
    if (!controller->canJump()) {
        const float spread = std::max(0.0f, armSpreadPerUnit * characterPosition().y);
        leftArmMatrix = glm::rotate(body, spread, glm::vec3(0, 0, -1));
        rightArmMatrix = glm::rotate(body, spread, glm::vec3(0, 0, 1));
        // Landing resumes the walking swing from the hanging position.
        pendulumPhase = 0.0f;
        return;
    }
    leftArmMatrix = glm::rotate(body, pendulumPhase, glm::vec3(-1, 0, 0));
    rightArmMatrix = glm::rotate(body, pendulumPhase, glm::vec3(1, 0, 0));
}

void Player::draw()
{
    if (!ghost)
        return;
    robotModel->draw(bodyMatrix());
    poseArms();
    leftArmModel->draw(leftArmMatrix);
    if (striking)
        rightArmMatrix = strikeMatrix;
    rightArmModel->draw(rightArmMatrix);
    currentLightsaber()->draw(rightArmMatrix);
}

void Player::drawShadow()
{
    if (!ghost)
        return;
    // The arm matrices are those of the previous frame's draw: the shadow pass runs first.
    robotModel->drawShadow(bodyMatrix());
    leftArmModel->drawShadow(leftArmMatrix);
    rightArmModel->drawShadow(rightArmMatrix);
    currentLightsaber()->drawShadow(rightArmMatrix);
}

glm::vec3 Player::characterPosition() const
{
    if (!ghost)
        return glm::vec3(0.0f);
    const btVector3& origin = ghost->getWorldTransform().getOrigin();
    return glm::vec3(origin.x(), origin.y(), origin.z());
}

glm::mat4 Player::bodyMatrix() const
{
    if (!ghost)
        return glm::mat4(1.0f);
    return transformToMatrix(ghost->getWorldTransform());
}

Model* Player::currentLightsaber() const
{
    return charged ? lightsaberGlowModel : lightsaberModel;
}
