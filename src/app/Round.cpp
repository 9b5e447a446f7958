/*
 * Empties the field, returns power-ups and player, then rebuilds the camera around the player's
 * starting position.
 */
#include "app/Round.h"

#include "app/GameState.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"

#include <glm/vec3.hpp>

void startNewRound()
{
    gameState.plants->clear();
    gameState.powerUps->returnAll();
    Player& player = *gameState.player;
    player.returnToStart();

    // The view follows the window's shape, whatever the round.
    Camera& camera = *gameState.camera;
    // Camera() would reset the aspect ratio, which tracks the window rather than the round, so it
    // is kept and put back.
    const float aspectRatio = camera.aspectRatio;
    camera = Camera();
    camera.aspectRatio = aspectRatio;
    const btVector3& offset = player.cameraOffset;
    camera.follow(player.characterPosition(), glm::vec3(offset.x(), offset.y(), offset.z()));
    gameState.physicsAccumulator = 0.0;
}
