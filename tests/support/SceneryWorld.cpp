/*
 * Sets up the game's physics world, the static scenery and the player for tests, and points the
 * global gameState at them. The destructor tears them down in reverse order. Each collision mesh
 * stays in `meshes` for as long as the scenery that uses it.
 */
#include "support/SceneryWorld.h"

#include "support/GeneratedMeshes.h"

#include "app/GameState.h"
#include "app/SceneLayout.h"
#include "world/PhysicsWorld.h"
#include "world/Player.h"
#include "world/SceneObject.h"

#include <btBulletCollisionCommon.h>

SceneryWorld::SceneryWorld()
{
    gameState = GameState{};
    physics = std::make_unique<PhysicsWorld>();
    gameState.physicsWorld = physics.get();
    gameState.dynamicsWorld = physics->world;
    // The game state already points at the world before any scenery or player is made.
    addScenery("Rock1/Rock3.obj", {scenePlaces::ground});
    addScenery("Rock1/Rock2.obj", {std::begin(scenePlaces::rocks), std::end(scenePlaces::rocks)});
    addScenery("rock/cylinder1.obj", {scenePlaces::cylinder});
    addScenery("IceBlock/iceBlock.obj", {scenePlaces::iceBlock});
    player = std::make_unique<Player>();
    gameState.player = player.get();
    player->createController();
}

// The character and the scenery leave the world before the world goes.
SceneryWorld::~SceneryWorld()
{
    player.reset();
    scenery.clear();
    physics.reset();
    gameState = GameState{};
}

void SceneryWorld::addScenery(const std::string& file, const std::vector<glm::vec3>& positions)
{
    // One mesh per file, shared by every position it is placed at, as with the rocks.
    meshes.push_back(collisionMesh(file));
    for (const glm::vec3& position : positions) {
        scenery.push_back(std::make_unique<SceneObject>(nullptr, position));
        scenery.back()->addCollision(meshes.back().get());
    }
}

void SceneryWorld::runFrame(float dt)
{
    player->updateAnimation(dt);
    player->updateMovement(dt);
    physics->step(dt);
}

glm::vec3 SceneryWorld::position() const
{
    return player->characterPosition();
}
