// The camera turns between two frames: every model, the first one drawn with each program
// included, must show the new view at once, exactly as a frame drawn after the camera has stood
// still shows it.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "pipeline/FrameRenderer.h"
#include "render/Model.h"
#include "world/Camera.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/ViewFrustum.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<unsigned char>;

// The scene's colour target after a normal frame; the window's back buffer after a wireframe
// frame, which draws straight into it. Read right after renderFrame, before any swap.
Pixels readFrame()
{
    const GameState& g = gameState;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.wireframe ? 0 : g.sceneFramebuffer);
    glReadBuffer(g.wireframe ? GL_BACK : GL_COLOR_ATTACHMENT0);
    Pixels pixels(static_cast<size_t>(g.windowWidth) * static_cast<size_t>(g.windowHeight) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g.windowWidth, g.windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
}

// A square of the frame, in pixels from the bottom left as glReadPixels counts them.
struct Region {
    int left, bottom, right, top;
};

Region around(const glm::vec3& world, int half)
{
    const glm::vec4 clip = gameState.camera->getViewProjectionMatrix() * glm::vec4(world, 1.0f);
    EXPECT_GT(clip.w, 0.0f) << "in front of the camera";
    const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(gameState.windowWidth));
    const int y = static_cast<int>((ndc.y * 0.5f + 0.5f) * static_cast<float>(gameState.windowHeight));
    EXPECT_TRUE(x - half >= 0 && x + half < gameState.windowWidth && y - half >= 0 && y + half < gameState.windowHeight)
        << "on screen with room around it: " << x << ", " << y;
    return Region{std::max(0, x - half), std::max(0, y - half), std::min(gameState.windowWidth, x + half),
                  std::min(gameState.windowHeight, y + half)};
}

Region wholeFrame()
{
    return Region{0, 0, gameState.windowWidth, gameState.windowHeight};
}

int differingPixels(const Pixels& one, const Pixels& other, const Region& region)
{
    int count = 0;
    for (int y = region.bottom; y < region.top; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(gameState.windowWidth) + x) * 4;
            for (size_t channel = 0; channel < 3; ++channel) {
                if (std::abs(one[at + channel] - other[at + channel]) > 2) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// The first model each program draws in a normal frame, and where it stands.
struct Probe {
    const char* name;
    Model* GameState::*model;
    glm::vec3 at;
};

const Probe probes[] = {
    {"the first power-up (glow program)", &GameState::powerUpModel, {-8.0f, 3.0f, -6.0f}},
    {"the green plant (texture program)", &GameState::plantModel, {-1.75f, 0.4f, 1.75f}},
    {"the red plant (colour program)", &GameState::flowerModel, {1.75f, 0.4f, 1.75f}},
    {"the first Rock2 (normal-mapping program)", &GameState::rock2Model, {-9.0f, 1.5f, -7.0f}},
};

class CameraFrame : public GameTest {
protected:
    // Back from the field, so the rocks, power-ups and plants ahead all stay in view when the
    // camera turns a little.
    void standBackFromTheField()
    {
        gameState.player->controller->warp(btVector3(0.0f, 3.0f, 6.5f));
        settle();
    }

    // One green and one red plant ahead, full grown, and none elsewhere: each is the first
    // model its program draws.
    void plantAhead()
    {
        Plants& plants = *gameState.plants;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                plants.slotCodes[row][column] = 0;
        }
        plants.slotCodes[1][2] = 40;
        plants.placePlant(1, 2);
        plants.slotCodes[2][2] = 20;
        plants.placePlant(2, 2);
        plants.greenCount = 1;
        plants.redCount = 1;
        for (int second = 0; second < 100; ++second)
            plants.grow(1.0f);
    }

    // What mouse look does to the camera, and the frustum rebuilt for it as the update does.
    static void turnCamera(double pixels)
    {
        gameState.camera->look(pixels, 0.0);
        gameState.viewFrustum->update(*gameState.camera);
    }
};

TEST_F(CameraFrame, TheFirstModelOfEachProgramShowsTheTurnedViewInTheFrameOfTheTurn)
{
    standBackFromTheField();
    plantAhead();
    for (const bool wireframe : {false, true}) {
        SCOPED_TRACE(wireframe ? "wireframe frames" : "normal frames");
        gameState.wireframe = wireframe;
        renderFrame();
        turnCamera(20.0);
        renderFrame();
        const Pixels turned = readFrame();
        renderFrame();
        const Pixels standing = readFrame();

        for (const Probe& probe : probes) {
            const Region region = around(probe.at, 24);
            EXPECT_EQ(differingPixels(turned, standing, region), 0) << probe.name;
            // The probe looks at the model itself: without it the square changes.
            Model& model = *(gameState.*probe.model);
            model.visible = false;
            renderFrame();
            const Pixels hidden = readFrame();
            model.visible = true;
            EXPECT_GT(differingPixels(hidden, standing, region), 40) << probe.name << " fills part of its square";
        }
        // The sky and every other model too.
        EXPECT_EQ(differingPixels(turned, standing, wholeFrame()), 0);
        turnCamera(-20.0);
    }
    gameState.wireframe = false;
}

} // namespace
