#include "world/PowerUps.h"

#include "app/GameState.h"
#include "audio/Sound.h"
#include "render/Model.h"
#include "world/Player.h"
#include "world/Random.h"
#include "world/ViewFrustum.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>

namespace {

constexpr float respawnHeight = 30.0f;
constexpr glm::vec3 powerUpHalfExtents(0.2f);

glm::mat4 placedAt(const glm::vec3& position)
{
    return glm::translate(glm::mat4(1.0f), position);
}

}

PowerUps::PowerUps(Model* powerUpModel, ViewFrustum* viewFrustum)
    : model(powerUpModel)
    , frustum(viewFrustum)
{
}

void PowerUps::addPowerUp(const glm::vec3& position)
{
    live.push_back(position);
    places.push_back(position);
    ++activeCount;
    // Room for every power-up in either list, so collecting and respawning never allocate.
    waiting.reserve(live.size() + waiting.size());
    live.reserve(live.size() + waiting.size());
}

void PowerUps::returnAll()
{
    // Within the room addPowerUp reserved: nothing is allocated.
    live.assign(places.begin(), places.end());
    waiting.clear();
    activeCount = static_cast<std::int32_t>(live.size());
}

void PowerUps::checkCollection()
{
    Player* player = gameState.player;
    const glm::vec3 position = player->characterPosition();
    if (!collect(position.x, position.y, position.z))
        return;
    // A charge is a flag: two power-ups in one check charge once, with one sound and one line.
    player->charged = true;
    if (gameState.sound)
        gameState.sound->playEnergy();
    std::printf(" collected powerUp \n");
    std::fflush(stdout);
}

bool PowerUps::collect(float x, float y, float z)
{
    const glm::vec3 character(x, y, z);
    bool collected = false;
    std::size_t kept = 0;
    for (const glm::vec3& position : live) {
        if (glm::length(character - position) > collectionReach) {
            live[kept++] = position;
            continue;
        }
        --activeCount;
        waiting.push_back(position);
        collected = true;
    }
    live.resize(kept);
    return collected;
}

void PowerUps::spawn()
{
    if (waiting.empty())
        return;
    // With none live the draw range would be empty; the oldest comes back at once instead, so
    // the game cannot run out of power-ups for good.
    if (activeCount > 0 && randomBelow(3 * activeCount) != 1)
        return;
    glm::vec3 returning = waiting.front();
    waiting.erase(waiting.begin());
    returning.y = respawnHeight;
    live.push_back(returning);
    ++activeCount;
}

void PowerUps::descend(float dt)
{
    // No clamping: the step that crosses the hover height leaves the power-up slightly below it.
    for (glm::vec3& position : live) {
        if (position.y > hoverHeight)
            position.y -= dt * descentSpeed;
    }
}

void PowerUps::draw()
{
    for (const glm::vec3& position : live) {
        const glm::mat4 matrix = placedAt(position);
        if (isPowerUpVisible(matrix))
            model->draw(matrix);
    }
}

void PowerUps::drawShadow()
{
    for (const glm::vec3& position : live) {
        const glm::mat4 matrix = placedAt(position);
        if (isPowerUpVisible(matrix))
            model->drawShadow(matrix);
    }
}

bool PowerUps::isPowerUpVisible(const glm::mat4& modelMatrix) const
{
    const BoundingSphere sphere = sphereAroundModelBox(modelMatrix, powerUpHalfExtents);
    return frustum->isSphereVisible(sphere.centre, sphere.radius);
}
