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

constexpr int pointsPerPlant = 15;
constexpr float textScale = 0.4f;
constexpr float panelScale = 0.3f;
// The pause word, large enough to read across the room.
constexpr float pausedScale = 1.0f;
// From the slot line's baseline down to the points line's: the pitch of the rows at the top.
constexpr float rowPitch = 26.0f;
// The least room between two lines side by side: one character by the centring estimate.
constexpr float lineGap = 8.0f;

HudLine& add(HudLines& hud, float x, float y, float scale, const glm::vec3& colour)
{
    HudLine& line = hud.lines[static_cast<std::size_t>(hud.count++)];
    line.x = x;
    line.y = y;
    line.scale = scale;
    line.colour = colour;
    return line;
}

HudLine& addText(HudLines& hud, const char* text, float x, float y, float scale, const glm::vec3& colour)
{
    HudLine& line = add(hud, x, y, scale, colour);
    std::snprintf(line.text, sizeof line.text, "%s", text);
    return line;
}

void centre(HudLine& line)
{
    line.x = Hud::centredLeft(static_cast<int>(std::strlen(line.text)));
    line.centred = true;
}

void addStatus(HudLines& hud, bool decided, unsigned red, float top)
{
    HudLine& line = add(hud, 0.0f, top, textScale, blue);
    if (decided) {
        std::snprintf(line.text, sizeof line.text, "%s", red < 2 ? "YOU WIN" : "YOU LOOSE");
    } else if (red == 0) {
        std::snprintf(line.text, sizeof line.text, "%s", "Well done, there are no red plants left to disintegrate");
    } else {
        std::snprintf(line.text, sizeof line.text, "Disintegrate %u red plants.", red);
        line.colour = rose;
    }
    centre(line);
}

struct Box {
    float left;
    float right;
    float bottom;
    float top;
};

Box boxOf(const HudLine& line)
{
    const Text::Extent extent = gameState.text->extent(line.text, line.scale);
    return {line.x + extent.left, line.x + extent.right, line.y + extent.bottom, line.y + extent.top};
}

bool clear(const Box& a, const Box& b)
{
    return a.right + lineGap <= b.left || b.right + lineGap <= a.left || a.top <= b.bottom || b.top <= a.bottom;
}

// Lines first to first + count - 1 clear every line outside them.
bool clearOfOthers(const HudLines& hud, int first, int count)
{
    for (int index = first; index < first + count; ++index) {
        const Box box = boxOf(hud.lines[static_cast<std::size_t>(index)]);
        for (int other = 0; other < hud.count; ++other) {
            const bool inside = other >= first && other < first + count;
            if (!inside && !clear(box, boxOf(hud.lines[static_cast<std::size_t>(other)])))
                return false;
        }
    }
    return true;
}

// The status line keeps the top row while it clears the slot count and the frame rate there.
// On a window too narrow for that it moves down a row at a time until it clears every line; the
// rows below the points line are free down to the panel at the bottom. The line under it, when
// there is one, moves with it.
void fitStatus(HudLines& hud, int status, int count)
{
    // The extents come from the font's glyphs: before the text renderer exists (the world
    // stepped without a window) the lines keep the top row's places.
    if (!gameState.text)
        return;
    constexpr int lowestRow = 4;
    for (int row = 0; row < lowestRow && !clearOfOthers(hud, status, count); ++row) {
        for (int index = status; index < status + count; ++index)
            hud.lines[static_cast<std::size_t>(index)].y -= rowPitch;
    }
}

void addConfigPanel(HudLines& hud)
{
    addText(hud, "config - turn off/on with F7", 10.0f, 100.0f, panelScale, lime);
    addText(hud, " F8 - Viewfrustum-Culling: ", 10.0f, 70.0f, panelScale, lime);
    addText(hud, gameState.frustumCulling ? "ON" : "OFF", 250.0f, 70.0f, panelScale, lime);
    addText(hud, " F9 - Transparency: ", 10.0f, 50.0f, panelScale, lime);
    addText(hud, gameState.transparency ? "ON" : "OFF", 250.0f, 50.0f, panelScale, lime);
    // With sound on the panel stays as it always was.
    if (!gameState.muted)
        return;
    addText(hud, " M - Sound: ", 10.0f, 30.0f, panelScale, lime);
    addText(hud, "OFF", 250.0f, 30.0f, panelScale, lime);
}

// In the middle of the window, by the font's own extent where the text renderer exists.
void addPaused(HudLines& hud, float width, float height)
{
    constexpr const char* word = "PAUSED";
    HudLine& line = addText(hud, word, 0.0f, height / 2.0f, pausedScale, blue);
    if (!gameState.text) {
        line.x = Hud::centredLeft(static_cast<int>(std::strlen(word)));
        return;
    }
    const Text::Extent extent = gameState.text->extent(word, pausedScale);
    line.x = (width - (extent.right - extent.left)) / 2.0f - extent.left;
    line.y = (height - (extent.top - extent.bottom)) / 2.0f - extent.bottom;
}

}

HudLines Hud::compose()
{
    HudLines hud;
    const auto width = static_cast<float>(gameState.framebufferWidth);
    const float top = static_cast<float>(gameState.framebufferHeight) - 24.5f;
    Plants& plants = *gameState.plants;

    if (gameState.showFps) {
        HudLine& fps = add(hud, width - 100.5f, top, textScale, blue);
        std::snprintf(fps.text, sizeof fps.text, "FPS: %s", gameState.fpsText.c_str());
    }
    const int status = hud.count;
    const bool decided = plants.fieldFull();
    addStatus(hud, decided, plants.redCount, top);
    if (decided)
        centre(addText(hud, "Press Enter to play again", 0.0f, top - rowPitch, textScale, blue));
    const int statusLines = hud.count - status;
    addText(hud, plants.slotsText().c_str(), 14.5f, top, textScale, blue);

    HudLine& points = add(hud, 14.5f, top - rowPitch, textScale, blue);
    std::snprintf(points.text, sizeof points.text, "Points: %d",
                  static_cast<int>(plants.destroyedCount) * pointsPerPlant);

    if (gameState.showConfig)
        addConfigPanel(hud);
    if (gameState.paused)
        addPaused(hud, width, static_cast<float>(gameState.framebufferHeight));
    fitStatus(hud, status, statusLines);
    return hud;
}

void Hud::draw()
{
    // A minimised window has nothing to draw into.
    if (gameState.framebufferWidth <= 0 || gameState.framebufferHeight <= 0)
        return;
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
    return static_cast<float>(gameState.framebufferWidth / 2 - (length / 2) * 8);
}
