/*
 * Creates the game's long-lived objects in dependency order and stores them in gameState. Physics
 * and camera come first, then input and fixed GL state, and the light before the shaders that take
 * it. Text follows once its shader exists, then the skybox and scene layout, the shadow map and
 * render targets, and the sound. The window-size callbacks come at the very end, because the
 * framebuffer handler writes to the camera and the text renderer.
 */
#include "app/SceneAssembly.h"

#include "app/GameState.h"
#include "app/Input.h"
#include "app/SceneLayout.h"
#include "app/Window.h"
#include "audio/Sound.h"
#include "pipeline/RenderTargets.h"
#include "pipeline/ShadowMap.h"
#include "render/Light.h"
#include "render/ModelLoader.h"
#include "render/Shader.h"
#include "render/Skybox.h"
#include "text/Text.h"
#include "world/Camera.h"
#include "world/PhysicsWorld.h"
#include "world/ViewFrustum.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>

namespace {

void printImplementation()
{
    // glGetString returns unsigned bytes; the cast lets printf print them as a C string.
    const auto line = [](const char* label, GLenum name) {
        std::printf("%s%s\n", label, reinterpret_cast<const char*>(glGetString(name)));
    };
    line("OpenGL version: ", GL_VERSION);
    line("GLSL version: ", GL_SHADING_LANGUAGE_VERSION);
    line("Vendor: ", GL_VENDOR);
    line("Renderer: ", GL_RENDERER);
    // Flushed so these lines show before the long loading that follows, even when stdout is not a
    // terminal.
    std::fflush(stdout);
}

void setUpInput()
{
    glfwSetScrollCallback(gameState.window, onScroll);
    glfwSetKeyCallback(gameState.window, onKey);
    // With the pointer starting at the centre, the first mouse-look step measures no offset and
    // the view does not jump.
    const CursorCentre centre = cursorCentre(gameState.windowWidth, gameState.windowHeight);
    glfwSetCursorPos(gameState.window, centre.x, centre.y);
    // Hidden over the window but not captured: the mouse-look step re-centres it every frame.
    glfwSetInputMode(gameState.window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
}

void setFixedGlState()
{
    glEnable(GL_DEPTH_TEST);
    // LEQUAL instead of the default LESS: a fragment at exactly the stored depth still passes.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The framebuffer size, not the window size; the two differ on high-density displays.
    glViewport(0, 0, gameState.framebufferWidth, gameState.framebufferHeight);
}

Shader* shader(const char* vertexFile, const char* fragmentFile)
{
    // A relative path, so the game finds its shaders only when started from the folder that holds
    // Verdaxis/.
    const std::string folder = "Verdaxis/Shader/";
    return new Shader(folder + vertexFile, folder + fragmentFile, gameState.light);
}

void buildShaders()
{
    gameState.textureShader = shader("TextureShader.vertex", "TextureShader.fragment");
    gameState.colorShader = shader("ColorShader.vertex", "ColorShader.fragment");
    gameState.skyboxShader = shader("Skybox.vertex", "Skybox.fragment");
    gameState.textShader = shader("TextShader.vertex", "TextShader.fragment");
    // No pass draws with it; it is built and released all the same.
    gameState.depthMapShader = shader("DepthMapShader.vertex", "DepthMapShader.fragment");
    gameState.glowShader = shader("GlowShader.vertex", "GlowShader.fragment");
    gameState.postProcessingShader = shader("PostProcessing.vertex", "PostProcessing.fragment");
    gameState.blurShader = shader("PostProcessing.vertex", "Horizentrale_Gauss.fragment");
    gameState.normalMappingShader = shader("NormalMappingShader.vertex", "NormalMappingShader.fragment");
}

}

void assembleScene()
{
    printImplementation();

    gameState.physicsWorld = new PhysicsWorld();
    gameState.dynamicsWorld = gameState.physicsWorld->world;

    gameState.camera = new Camera();
    gameState.camera->aspectRatio =
        static_cast<float>(gameState.framebufferWidth) / static_cast<float>(gameState.framebufferHeight);

    setUpInput();
    setFixedGlState();

    // Must exist before buildShaders, since every Shader receives gameState.light when it is
    // constructed.
    gameState.light = new Light{{0.0001f, 3.0f, 12.0f}, {0.5f, 2.0f, 2.0f}};
    gameState.viewFrustum = new ViewFrustum();
    buildShaders();

    // Needs textShader, so it comes after buildShaders.
    gameState.text = new Text(gameState.framebufferWidth, gameState.framebufferHeight, gameState.textShader);
    gameState.modelLoader = new ModelLoader();
    // The X files are crossed on purpose: face 0, the +X side of the cube, shows "neg_x".
    gameState.skybox = new Skybox("Verdaxis/Models/skybox/",
                                  {"pink_planet_neg_x.tga", "pink_planet_pos_x.tga", "pink_planet_pos_y.tga",
                                   "pink_planet_neg_y.tga", "pink_planet_pos_z.tga", "pink_planet_neg_z.tga"});

    // The layout uses the normal-mapping, glow, texture and colour shaders, the model loader and
    // the view frustum, all made above.
    buildSceneLayout();

    gameState.shadowMap = new ShadowMap();
    createShadowMap();
    createRenderTargets();

    gameState.sound = new Sound();
    followWindowSize();
}
