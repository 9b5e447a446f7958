#include "text/Hud.h"

#include "app/GameState.h"
#include "text/Text.h"
#include "world/Plants.h"

#include <cstdio>
#include <cstring>

namespace {

const glm::vec3 blue{0.5f, 0.65f, 0.8f};
const glm::vec3 rose{0.9f, 0.55f, 0.55f};
const glm::vec3 lime{0.7f, 0.9f, 0.2f};

constexpr unsigned plantSlots = 16;
constexpr int pointsPerPlant = 15;
constexpr float textScale = 0.4f;
constexpr float panelScale = 0.3f;

HudLine& add(HudLines& hud, float x, float y, float scale, const glm::vec3& colour)
{
    HudLine& line = hud.lines[static_cast<std::size_t>(hud.count++)];
    line.x = x;
    line.y = y;
    line.scale = scale;
    line.colour = colour;
    return line;
}

void addText(HudLines& hud, const char* text, float x, float y, float scale, const glm::vec3& colour)
{
    HudLine& line = add(hud, x, y, scale, colour);
    std::snprintf(line.text, sizeof line.text, "%s", text);
}

void centre(HudLine& line)
{
    line.x = Hud::centredLeft(static_cast<int>(std::strlen(line.text)));
    line.centred = true;
}

void addStatus(HudLines& hud, unsigned taken, unsigned red, float top)
{
    HudLine& line = add(hud, 0.0f, top, textScale, blue);
    if (static_cast<float>(taken) >= static_cast<float>(plantSlots)) {
        std::snprintf(line.text, sizeof line.text, "%s", red < 2 ? "YOU WIN" : "YOU LOOSE");
    } else if (red == 0) {
        std::snprintf(line.text, sizeof line.text, "%s", "Well done, there are no red plants left to disintegrate");
    } else {
        std::snprintf(line.text, sizeof line.text, "Disintegrate %u red plants.", red);
        line.colour = rose;
    }
    centre(line);
}

void addConfigPanel(HudLines& hud)
{
    addText(hud, "config - turn off/on with F7", 10.0f, 100.0f, panelScale, lime);
    addText(hud, " F8 - Viewfrustum-Culling: ", 10.0f, 70.0f, panelScale, lime);
    addText(hud, gameState.frustumCulling ? "ON" : "OFF", 250.0f, 70.0f, panelScale, lime);
    addText(hud, " F9 - Transparency: ", 10.0f, 50.0f, panelScale, lime);
    addText(hud, gameState.transparency ? "ON" : "OFF", 250.0f, 50.0f, panelScale, lime);
}

}

HudLines Hud::compose()
{
    HudLines hud;
    const auto width = static_cast<float>(gameState.windowWidth);
    const float top = static_cast<float>(gameState.windowHeight) - 24.5f;
    Plants& plants = *gameState.plants;

    if (gameState.showFps) {
        HudLine& fps = add(hud, width - 100.5f, top, textScale, blue);
        std::snprintf(fps.text, sizeof fps.text, "FPS: %s", gameState.fpsText.c_str());
    }
    addStatus(hud, plants.greenCount + plants.redCount, plants.redCount, top);
    addText(hud, plants.slotsText().c_str(), 14.5f, top, textScale, blue);

    HudLine& points = add(hud, 14.5f, static_cast<float>(gameState.windowHeight) - 50.5f, textScale, blue);
    std::snprintf(points.text, sizeof points.text, "Points: %d",
                  static_cast<int>(plants.destroyedCount) * pointsPerPlant);

    if (gameState.showConfig)
        addConfigPanel(hud);
    return hud;
}

void Hud::draw()
{
    const HudLines hud = compose();
    for (int index = 0; index < hud.count; ++index) {
        const HudLine& line = hud.lines[static_cast<std::size_t>(index)];
        if (line.centred)
            drawCentred(line.text, line.y, line.colour);
        else
            gameState.text->renderText(line.text, line.x, line.y, line.scale, line.colour);
    }
}

void Hud::drawCentred(std::string_view line, float y, const glm::vec3& colour)
{
    gameState.text->renderText(line, centredLeft(static_cast<int>(line.size())), y, textScale, colour);
}

float Hud::centredLeft(int length)
{
    // Integer arithmetic on purpose: the width is an estimate of 8 pixels per character.
    return static_cast<float>(gameState.windowWidth / 2 - (length / 2) * 8);
}
