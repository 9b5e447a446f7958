#include "app/DemoPlayer.h"

#include "app/FrameLoop.h"
#include "app/GameState.h"
#include "app/Input.h"
#include "app/KeyReader.h"
#include "text/Hud.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// The keys the demo plays, in the order of DemoKeys' flags.
constexpr int playedKeys[] = {GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_A, GLFW_KEY_D, GLFW_KEY_SPACE, GLFW_KEY_F, GLFW_KEY_R};
constexpr std::size_t playedKeyCount = std::size(playedKeys);
enum PlayedKey { forwardKey, backwardKey, leftKey, rightKey, jumpKey, swingKey, respawnKey };

// How long the round's result stays on screen before the demo ends, in game seconds.
constexpr double resultShownFor = 10.0;
// The next frame is guessed as long as the last one, within these bounds.
constexpr float shortestStep = 1.0f / 1000.0f;
constexpr float longestStep = 0.25f;
// Quick, but a turn the eye can follow: 540 degrees a second.
constexpr float turnSpeed = 3.0f * glm::pi<float>();
// Within this many strides of its target the demo lines one frame's stride up onto it, choosing
// between the strides of W, of A or D and of a diagonal; farther off it walks straight ahead.
constexpr float lineUpSteps = 1.5f;
// The character stands 0.8 above the ground; on a rock, the pillar or the ice block it is higher.
constexpr float standingHigh = 1.4f;
// Fallen off the plateau: back to the centre with R.
constexpr float fallenBelow = -3.0f;
// Under a power-up, horizontally: near enough that the path of a jump passes well within its
// reach, so even one collection check every fifth of a second catches it.
constexpr float underPowerUp = PowerUps::collectionReach - 0.05f;
// A jump lifts the character about 1.35: it jumps for a power-up hanging lower than this above it.
constexpr float jumpReach = 1.3f;
// Swings within this distance of a red plant's base; the margin covers the frame's own walk.
constexpr float swingReach = Plants::disintegrationReach - 0.15f;
// Walks this close to a red plant's base: within reach however the ground lies.
constexpr float besidePlant = 1.0f;
constexpr float waitingTolerance = 0.5f;
// Keeps to the power-up it is heading for unless another saves more than this, in seconds.
constexpr float changeOfMind = 1.0f;
// After a turn that never arrived, tries turning again this much later, in game seconds.
constexpr double turningRetry = 5.0;

}

// What the demo holds for one frame: the played keys and the turn, in radians, that the cursor
// reader hands to mouse look (positive turns clockwise seen from above, as the mouse does).
struct DemoKeys {
    bool held[playedKeyCount] = {};
    float turn = 0.0f;
};

namespace {

DemoKeys pressed;

int demoKey(GLFWwindow* window, int key)
{
    for (std::size_t index = 0; index < playedKeyCount; ++index) {
        if (playedKeys[index] == key)
            return pressed.held[index] ? GLFW_PRESS : GLFW_RELEASE;
    }
    return glfwGetKey(window, key);
}

void demoCursor(GLFWwindow*, double* x, double* y)
{
    const CursorCentre centre = cursorCentre(gameState.windowWidth, gameState.windowHeight);
    *x = centre.x + static_cast<double>(pressed.turn) / static_cast<double>(Player::turnPerPixel);
    *y = centre.y;
}

glm::vec2 flat(const glm::vec3& v)
{
    return {v.x, v.z};
}

glm::vec2 flat(const btVector3& v)
{
    return {v.x(), v.z()};
}

float angleOf(const glm::vec2& v)
{
    return std::atan2(v.y, v.x);
}

float wrapped(float angle)
{
    return std::remainder(angle, 2.0f * glm::pi<float>());
}

// A ground-plane vector (x, z) turned the way Player::turn turns the robot by `angle`.
glm::vec2 turned(const glm::vec2& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The way W walks.
glm::vec2 heading()
{
    return -flat(gameState.player->forwardVector);
}

}

DemoPlayer::DemoPlayer()
{
    pressed = DemoKeys{};
    setKeyReader(demoKey);
    setCursorReader(demoCursor);
}

DemoPlayer::~DemoPlayer()
{
    setKeyReader(nullptr);
    setCursorReader(nullptr);
}

bool DemoPlayer::run(FrameLoop& loop, double (*clock)())
{
    while (!glfwWindowShouldClose(gameState.window)) {
        plan();
        if (loop.runFrame(clock()))
            return false;
        observe();
        if (resultSeconds >= 0.0 && gameSeconds - resultSeconds >= resultShownFor) {
            std::printf("demo: %s in %.1f game seconds, %d points, %u plants destroyed\n", result.c_str(),
                        resultSeconds, points, destroyed);
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

void DemoPlayer::plan()
{
    DemoKeys keys;
    expectedProgress = 0.0f;
    // A paused frame plays nothing, and there is nothing to learn from it.
    framePlayed = !gameState.paused;
    // Once the result shows, the robot puts everything down and lets it stand.
    if (resultSeconds < 0.0 && framePlayed) {
        const Player& player = *gameState.player;
        const glm::vec3 here = player.characterPosition();
        glm::vec3 plant;
        if (here.y < fallenBelow)
            keys.held[respawnKey] = true;
        else if (player.charged && nearestRedPlant(flat(here), plant))
            attack(plant, keys);
        else if (player.charged)
            steer(waitingSpot(), waitingTolerance, keys);
        else
            charge(keys);
    }
    press(keys);
}

void DemoPlayer::attack(const glm::vec3& plant, DemoKeys& keys)
{
    // The swing only counts while charged and in reach, so it is held only then: every held
    // frame is another clash.
    keys.held[swingKey] = glm::distance(gameState.player->characterPosition(), plant) < swingReach;
    steer(flat(plant), besidePlant, keys);
}

void DemoPlayer::charge(DemoKeys& keys)
{
    glm::vec3 powerUp;
    if (!choosePowerUp(powerUp)) {
        steer(waitingSpot(), waitingTolerance, keys);
        return;
    }
    const Player& player = *gameState.player;
    const glm::vec3 here = player.characterPosition();
    if (glm::distance(flat(here), flat(powerUp)) <= underPowerUp && here.y > standingHigh) {
        // On top, right below it: stand still and jump through it once it hangs low enough.
        keys.held[jumpKey] = player.controller->canJump() && powerUp.y - here.y < jumpReach;
        return;
    }
    steer(flat(powerUp), underPowerUp, keys);
}

void DemoPlayer::steer(const glm::vec2& target, float tolerance, DemoKeys& keys)
{
    const Player& player = *gameState.player;
    const glm::vec2 way = target - flat(player.characterPosition());
    const float distance = glm::length(way);
    if (distance <= tolerance)
        return;
    const float stride = Player::walkSpeed * expectedStep;
    glm::vec2 ahead = heading();
    glm::vec2 side = flat(player.rightVector);
    const auto move = [&](int forward, int right) {
        return (ahead * static_cast<float>(forward) + side * static_cast<float>(right)) * stride;
    };

    if (turningWorks) {
        // Far off it faces the target and walks. Near it, one frame's stride is coarse at low
        // frame rates, so it picks the key combination whose stride best matches the distance
        // and turns that stride onto the target.
        int forward = 1;
        int right = 0;
        if (distance < lineUpSteps * stride) {
            float bestGap = std::numeric_limits<float>::max();
            for (int f = 1; f >= -1; --f) {
                for (int r = 0; r <= 1; ++r) {
                    const float gap = std::fabs(distance - glm::length(move(f, r)));
                    if ((f != 0 || r != 0) && gap < bestGap) {
                        bestGap = gap;
                        forward = f;
                        right = r;
                    }
                }
            }
        }
        const float limit = turnSpeed * expectedStep;
        keys.turn = std::clamp(wrapped(angleOf(way) - angleOf(move(forward, right))), -limit, limit);
        ahead = turned(ahead, keys.turn);
        side = turned(side, keys.turn);
    }

    // Whatever the turn achieved: the combination that ends the frame nearest the target.
    int forward = 0;
    int right = 0;
    float nearest = distance;
    for (int f = 1; f >= -1; --f) {
        for (int r = -1; r <= 1; ++r) {
            const float gap = glm::length(way - move(f, r));
            if (gap < nearest) {
                nearest = gap;
                forward = f;
                right = r;
            }
        }
    }
    keys.held[forwardKey] = forward > 0;
    keys.held[backwardKey] = forward < 0;
    keys.held[rightKey] = right > 0;
    keys.held[leftKey] = right < 0;
    // A rock's side in the way: jump onto it.
    keys.held[jumpKey] = blocked;
    steerTarget = target;
    distanceBefore = distance;
    expectedProgress = distance - nearest;
}

void DemoPlayer::press(const DemoKeys& keys)
{
    // A key let go reaches the key callback, as the next event poll would deliver it.
    for (std::size_t index = 0; index < playedKeyCount; ++index) {
        if (pressed.held[index] && !keys.held[index]) {
            pressed.held[index] = false;
            onKey(gameState.window, playedKeys[index], 0, GLFW_RELEASE, 0);
        }
    }
    pressed = keys;
    requestedTurn = keys.turn;
    headingBefore = heading();
}

void DemoPlayer::observe()
{
    if (!framePlayed)
        return;
    gameSeconds += gameState.deltaTime;
    expectedStep = std::clamp(static_cast<float>(gameState.deltaTime), shortestStep, longestStep);

    if (turningWorks && std::fabs(requestedTurn) > 0.01f) {
        const float turnedBy = wrapped(angleOf(heading()) - angleOf(headingBefore));
        turningWorks = std::fabs(turnedBy) > 0.5f * std::fabs(requestedTurn);
        turningCheckedAt = gameSeconds;
    } else if (!turningWorks && gameSeconds - turningCheckedAt > turningRetry) {
        turningWorks = true;
    }

    const Player& player = *gameState.player;
    const float distance = glm::length(steerTarget - flat(player.characterPosition()));
    blocked = expectedProgress > 0.0f && distanceBefore - distance < 0.5f * expectedProgress &&
              player.controller->canJump();

    if (resultSeconds < 0.0 && readResult()) {
        resultSeconds = gameSeconds;
        destroyed = gameState.plants->destroyedCount;
    }
}

bool DemoPlayer::nearestRedPlant(const glm::vec2& from, glm::vec3& plant)
{
    const Plants& plants = *gameState.plants;
    float nearest = std::numeric_limits<float>::max();
    for (int row = 0; row < Plants::fieldSide; ++row) {
        for (int column = 0; column < Plants::fieldSide; ++column) {
            const glm::vec3 base = Plants::slotBase(row, column);
            const float distance = glm::distance(from, flat(base));
            if (!plants.holdsRed(row, column) || distance >= nearest)
                continue;
            nearest = distance;
            plant = base;
        }
    }
    return nearest < std::numeric_limits<float>::max();
}

bool DemoPlayer::choosePowerUp(glm::vec3& powerUp)
{
    const glm::vec2 here = flat(gameState.player->characterPosition());
    float cheapest = std::numeric_limits<float>::max();
    for (const glm::vec3& candidate : gameState.powerUps->live) {
        const glm::vec2 place = flat(candidate);
        // Time to get there or for it to come down, then on to the next red plant or the
        // waiting place.
        const float walk = glm::distance(here, place) / Player::walkSpeed;
        const float drop = std::max(0.0f, candidate.y - PowerUps::hoverHeight) / PowerUps::descentSpeed;
        glm::vec3 plant;
        const glm::vec2 next = nearestRedPlant(place, plant) ? flat(plant) : waitingSpot();
        float cost = std::max(walk, drop) + glm::distance(place, next) / Player::walkSpeed;
        if (powerUpChosen && place == chosenPowerUp)
            cost -= changeOfMind;
        if (cost >= cheapest)
            continue;
        cheapest = cost;
        powerUp = candidate;
    }
    powerUpChosen = cheapest < std::numeric_limits<float>::max();
    if (powerUpChosen)
        chosenPowerUp = flat(powerUp);
    return powerUpChosen;
}

glm::vec2 DemoPlayer::waitingSpot()
{
    const Plants& plants = *gameState.plants;
    glm::vec2 sum(0.0f);
    int empty = 0;
    for (int row = 0; row < Plants::fieldSide; ++row) {
        for (int column = 0; column < Plants::fieldSide; ++column) {
            if (plants.holdsPlant(row, column))
                continue;
            sum += flat(Plants::slotBase(row, column));
            ++empty;
        }
    }
    return empty > 0 ? sum / static_cast<float>(empty) : glm::vec2(0.0f);
}

bool DemoPlayer::readResult()
{
    const HudLines hud = Hud::compose();
    bool decided = false;
    for (int index = 0; index < hud.count; ++index) {
        const char* text = hud.lines[static_cast<std::size_t>(index)].text;
        if (std::strcmp(text, "YOU WIN") == 0 || std::strcmp(text, "YOU LOOSE") == 0) {
            result = text;
            decided = true;
        }
        std::sscanf(text, "Points: %d", &points);
    }
    return decided;
}
