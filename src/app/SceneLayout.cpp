#include "app/SceneLayout.h"

#include "app/GameState.h"
#include "render/KeptUntilExit.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "render/Texture.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"
#include "world/SceneObject.h"

namespace {

// The normal map (when given) is loaded just before the model that uses it.
Model* loadModel(Shader* shader, const char* normalMapPath, const char* modelPath)
{
    // Like every texture, it lives until the end of the run.
    Texture* normalMap = normalMapPath ? new Texture(normalMapPath) : nullptr;
    keepUntilExit(normalMap);
    auto* model = new Model(shader, normalMap);
    gameState.modelLoader->load(model, modelPath);
    return model;
}

// Its body comes from the triangles of the model file loaded most recently.
SceneObject* placeWithCollision(Model* model, const glm::vec3& position)
{
    auto* object = new SceneObject(model, position);
    object->addCollision(gameState.modelLoader->collisionMesh);
    return object;
}

}

void buildSceneLayout()
{
    GameState& g = gameState;
    g.rock3Model = loadModel(g.normalMappingShader, "Verdaxis/Models/Rock1/misc01n.jpg", "Verdaxis/Models/Rock1/Rock3.obj");
    g.rock3Object = placeWithCollision(g.rock3Model, scenePlaces::ground);

    g.powerUpModel = loadModel(g.glowShader, nullptr, "Verdaxis/Models/powerUp2.dae");
    g.powerUps = new PowerUps(g.powerUpModel, g.viewFrustum);

    // The four rocks share one triangle mesh, the one loaded with "Rock2.obj".
    g.rock2Model = loadModel(g.normalMappingShader, "Verdaxis/Models/Rock1/NormalMap.jpg", "Verdaxis/Models/Rock1/Rock2.obj");
    g.powerUps->addPowerUp(scenePlaces::powerUps[0]);
    g.rock2Object1 = placeWithCollision(g.rock2Model, scenePlaces::rocks[0]);
    g.powerUps->addPowerUp(scenePlaces::powerUps[1]);
    g.rock2Object2 = placeWithCollision(g.rock2Model, scenePlaces::rocks[1]);
    g.powerUps->addPowerUp(scenePlaces::powerUps[2]);
    g.rock2Object3 = placeWithCollision(g.rock2Model, scenePlaces::rocks[2]);
    g.powerUps->addPowerUp(scenePlaces::powerUps[3]);
    g.rock2Object4 = placeWithCollision(g.rock2Model, scenePlaces::rocks[3]);

    g.cylinderModel = loadModel(g.normalMappingShader, "Verdaxis/Models/rock/paving02n.jpg", "Verdaxis/Models/rock/cylinder1.obj");
    g.powerUps->addPowerUp(scenePlaces::powerUps[4]);
    g.cylinderObject = placeWithCollision(g.cylinderModel, scenePlaces::cylinder);
    g.powerUps->addPowerUp(scenePlaces::powerUps[5]);

    g.rockModel = loadModel(g.normalMappingShader, "Verdaxis/Models/rock/stone10n.jpg", "Verdaxis/Models/rock/rock.obj");
    // Ground decoration only: the player walks through it.
    g.rockObject = new SceneObject(g.rockModel, scenePlaces::decorationRock);

    g.plantModel = loadModel(g.textureShader, nullptr, "Verdaxis/Models/plant.obj");
    g.flowerModel = loadModel(g.colorShader, nullptr, "Verdaxis/Models/flower2.obj");
    g.plants = new Plants();

    // The same file twice: one lightsaber drawn plain, one drawn glowing when charged.
    g.lightsaberModel = loadModel(g.colorShader, nullptr, "Verdaxis/Models/lightsaber2.obj");
    g.lightsaberGlowModel = loadModel(g.glowShader, nullptr, "Verdaxis/Models/lightsaber2.obj");
    g.robotModel = loadModel(g.colorShader, nullptr, "Verdaxis/Models/robot_no_arm2.obj");
    g.rightArmModel = loadModel(g.colorShader, nullptr, "Verdaxis/Models/right_arm2.obj");
    g.leftArmModel = loadModel(g.colorShader, nullptr, "Verdaxis/Models/left_arm2.obj");
    g.player = new Player();
    g.player->createController();

    g.iceBlockModel = loadModel(g.normalMappingShader, "Verdaxis/Models/IceBlock/Killer_Frost_Ice_Block_N.tga",
                                "Verdaxis/Models/IceBlock/iceBlock.obj");
    g.iceBlockObject = placeWithCollision(g.iceBlockModel, scenePlaces::iceBlock);
}
