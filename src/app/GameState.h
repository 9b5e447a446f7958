#pragma once

#include <string>

struct GLFWwindow;
class btDiscreteDynamicsWorld;
class Camera;
class Model;
class ModelLoader;
class PhysicsWorld;
class Plants;
class Player;
class PowerUps;
class SceneObject;
class Shader;
class Skybox;
class Sound;
class Text;
class ViewFrustum;
struct Light;
struct ShadowMap;

// The program's shared state: window and timing values, display switches with their latches,
// and the owning pointers to every long-lived object. One instance, `gameState`; scene assembly
// fills it, shutdown releases part of it, the end of the process reclaims the rest. Tests reset
// it by assigning a fresh GameState.
struct GameState {
    int windowWidth = 1024;
    int windowHeight = 768;
    int refreshRate = 60;
    bool fullscreen = false;
    GLFWwindow* window = nullptr;

    // The frame's time of play: its length on the clock, but at most a quarter of a second.
    double deltaTime = 0.0;
    double physicsAccumulator = 0.0;
    std::string fpsText;

    bool showFps = false;
    bool wireframe = false;
    bool showConfig = true;
    bool frustumCulling = true;
    bool transparency = true;
    bool f2Latch = false;
    bool f3Latch = false;
    bool f7Latch = false;
    bool f8Latch = false;
    bool f9Latch = false;

    // Systems and shared records. dynamicsWorld is the world inside physicsWorld, kept for
    // direct use. Deleting physicsWorld removes the ground body, then deletes the world and the
    // ground body: shutdown deletes the record and nothing inside it by hand.
    PhysicsWorld* physicsWorld = nullptr;
    btDiscreteDynamicsWorld* dynamicsWorld = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
    ViewFrustum* viewFrustum = nullptr;
    Shader* textureShader = nullptr;
    Shader* colorShader = nullptr;
    Shader* skyboxShader = nullptr;
    Shader* textShader = nullptr;
    Shader* depthMapShader = nullptr;
    Shader* glowShader = nullptr;
    Shader* postProcessingShader = nullptr;
    Shader* blurShader = nullptr;
    Shader* normalMappingShader = nullptr;
    Text* text = nullptr;
    ModelLoader* modelLoader = nullptr;
    Skybox* skybox = nullptr;
    Sound* sound = nullptr;

    // The world content, in the order the scene layout creates it.
    Model* rock3Model = nullptr;
    Model* powerUpModel = nullptr;
    Model* rock2Model = nullptr;
    Model* cylinderModel = nullptr;
    Model* rockModel = nullptr;
    Model* plantModel = nullptr;
    Model* flowerModel = nullptr;
    Model* lightsaberModel = nullptr;
    Model* lightsaberGlowModel = nullptr;
    Model* robotModel = nullptr;
    Model* rightArmModel = nullptr;
    Model* leftArmModel = nullptr;
    Model* iceBlockModel = nullptr;
    SceneObject* rock3Object = nullptr;
    SceneObject* rock2Object1 = nullptr;
    SceneObject* rock2Object2 = nullptr;
    SceneObject* rock2Object3 = nullptr;
    SceneObject* rock2Object4 = nullptr;
    SceneObject* cylinderObject = nullptr;
    SceneObject* rockObject = nullptr;
    SceneObject* iceBlockObject = nullptr;
    PowerUps* powerUps = nullptr;
    Plants* plants = nullptr;
    Player* player = nullptr;

    // Off-screen render targets (GL names), made once at the start-up window size.
    ShadowMap* shadowMap = nullptr;
    unsigned int sceneFramebuffer = 0;
    unsigned int sceneColorTexture = 0;
    unsigned int sceneLightsaberTexture = 0;
    unsigned int sceneDepthTexture = 0;
    unsigned int glowFramebuffer = 0;
    unsigned int glowTexture = 0;
    unsigned int quadVertexBuffer = 0;
    unsigned int quadTexCoordBuffer = 0;
    // Made by the first normal frame, not with the other targets.
    unsigned int quadVertexArray = 0;
};

extern GameState gameState;
