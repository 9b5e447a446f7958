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
    // The window's size in screen coordinates: the command line's until the window exists, then
    // whatever size it really has (the monitor's mode in full screen), kept current on resizes.
    int windowWidth = 1024;
    int windowHeight = 768;
    int refreshRate = 60;
    bool fullscreen = false;
    GLFWwindow* window = nullptr;
    // What the picture is drawn at: the window's framebuffer in pixels, kept current on resizes;
    // 0 while the window is minimised.
    int framebufferWidth = 1024;
    int framebufferHeight = 768;
    // Where and how large the window was before it went full screen, for F11 to go back to.
    struct Placement {
        int x = 0;
        int y = 0;
        int width = 1024;
        int height = 768;
    } windowed;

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
    // Set while mouse look rests (no focus, or paused); it then starts afresh from the pointer.
    bool lookPaused = false;
    // P, or the window losing the focus: game time stands still while the frames go on being
    // drawn. Decided at the start of a frame; a change during one stops or starts the next.
    bool paused = false;
    // The window had the input focus in the last frame: losing it pauses.
    bool hadFocus = false;
    // M: music and effects silent together.
    bool muted = false;
    bool pLatch = false;
    bool mLatch = false;
    bool enterLatch = false;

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

    // Off-screen render targets (GL names), made at the start-up framebuffer size; the window-sized
    // ones get new storage, under the same names, when the framebuffer size changes.
    ShadowMap* shadowMap = nullptr;
    unsigned int sceneFramebuffer = 0;
    unsigned int sceneColorTexture = 0;
    unsigned int sceneLightsaberTexture = 0;
    unsigned int sceneDepthTexture = 0;
    unsigned int glowFramebuffer = 0;
    unsigned int glowTexture = 0;
    // The size the window-sized targets were last given storage at.
    int targetWidth = 0;
    int targetHeight = 0;
    unsigned int quadVertexBuffer = 0;
    unsigned int quadTexCoordBuffer = 0;
    // Made by the first normal frame, not with the other targets.
    unsigned int quadVertexArray = 0;
};

extern GameState gameState;
