#pragma once

#include <string>

struct GLFWwindow;

// The program's shared state: window and timing values, display switches with their latches,
// and (as the game grows) the owning pointers to every long-lived object. One instance,
// `gameState`; tests reset it by assigning a fresh GameState.
struct GameState {
    int windowWidth = 1024;
    int windowHeight = 768;
    int refreshRate = 60;
    bool fullscreen = false;
    GLFWwindow* window = nullptr;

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
};

extern GameState gameState;
