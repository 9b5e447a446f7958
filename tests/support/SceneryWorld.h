#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class btTriangleMesh;
class PhysicsWorld;
class Player;
class SceneObject;

// The game's physics without GL: the scenery's collision bodies made from the generated model
// files, where the scene puts them, and the player created at the start as the game creates it.
// The game state points at the world and the player while this lives.
class SceneryWorld {
public:
    SceneryWorld();
    ~SceneryWorld();
    SceneryWorld(const SceneryWorld&) = delete;
    SceneryWorld& operator=(const SceneryWorld&) = delete;

    // One frame of `dt` as the game runs it for the player: animation, movement, physics step.
    // Input is whatever flags the caller set on the player before.
    void runFrame(float dt);

    glm::vec3 position() const;

    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<Player> player;

private:
    void addScenery(const std::string& file, const std::vector<glm::vec3>& positions);

    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<std::unique_ptr<SceneObject>> scenery;
};
