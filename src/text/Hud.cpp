#include "text/Hud.h"

#include "app/GameState.h"
#include "text/Text.h"
#include "world/Plants.h"

#include <cstdio>

namespace {

const glm::vec3 blue{0.5f, 0.65f, 0.8f};
const glm::vec3 rose{0.9f, 0.55f, 0.55f};
const glm::vec3 lime{0.7f, 0.9f, 0.2f};

constexpr unsigned plantSlots = 16;
constexpr int pointsPerPlant = 15;
constexpr float textScale = 0.4f;
constexpr float panelScale = 0.3f;

void write(const std::string& line, float x, float y, float scale, const glm::vec3& colour)
{
    gameState.text->renderText(line, x, y, scale, colour);
}

void drawStatus(unsigned taken, unsigned red, float top)
{
    if (static_cast<float>(taken) >= static_cast<float>(plantSlots)) {
        Hud::drawCentred(red < 2 ? "YOU WIN" : "YOU LOOSE", top, blue);
        return;
    }
    if (red == 0) {
        Hud::drawCentred("Well done, there are no red plants left to disintegrate", top, blue);
        return;
    }
    char count[64];
    std::snprintf(count, sizeof count, "%u", red);
    Hud::drawCentred(std::string("Disintegrate ") + count + " red plants.", top, rose);
}

void drawConfigPanel()
{
    write("config - turn off/on with F7", 10.0f, 100.0f, panelScale, lime);
    write(" F8 - Viewfrustum-Culling: ", 10.0f, 70.0f, panelScale, lime);
    write(gameState.frustumCulling ? "ON" : "OFF", 250.0f, 70.0f, panelScale, lime);
    write(" F9 - Transparency: ", 10.0f, 50.0f, panelScale, lime);
    write(gameState.transparency ? "ON" : "OFF", 250.0f, 50.0f, panelScale, lime);
}

}

void Hud::draw()
{
    const auto width = static_cast<float>(gameState.windowWidth);
    const float top = static_cast<float>(gameState.windowHeight) - 24.5f;
    Plants& plants = *gameState.plants;

    if (gameState.showFps)
        write("FPS: " + gameState.fpsText, width - 100.5f, top, textScale, blue);
    drawStatus(plants.greenCount + plants.redCount, plants.redCount, top);
    write(plants.slotsText(), 14.5f, top, textScale, blue);

    char points[64];
    std::snprintf(points, sizeof points, "%d", static_cast<int>(plants.destroyedCount) * pointsPerPlant);
    write(std::string("Points: ") + points, 14.5f, static_cast<float>(gameState.windowHeight) - 50.5f, textScale, blue);

    if (gameState.showConfig)
        drawConfigPanel();
}

void Hud::drawCentred(const std::string& line, float y, const glm::vec3& colour)
{
    // Integer arithmetic on purpose: the width is an estimate of 8 pixels per character.
    const int left = gameState.windowWidth / 2 - (static_cast<int>(line.size()) / 2) * 8;
    write(line, static_cast<float>(left), y, textScale, colour);
}
