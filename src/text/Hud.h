#pragma once

#include <glm/vec3.hpp>

#include <array>
#include <string_view>

// One line of the heads-up display as it goes to the text renderer: baseline position in window
// pixels (origin bottom-left), scale and colour. The text lives in the record, so composing a
// frame's lines allocates nothing.
struct HudLine {
    char text[64] = {};
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    glm::vec3 colour{0.0f};
    // Drawn through Hud::drawCentred; x is where that puts the left edge.
    bool centred = false;
};

// At most: frame rate, status, the play-again line, slots, points, the five panel texts, the
// two of the mute line and the pause word.
struct HudLines {
    std::array<HudLine, 13> lines;
    int count = 0;
};

// The heads-up display over the finished frame: frame rate, status line (with the way to play
// again once the round is decided), plant slots, points, the configuration panel (with a mute
// line while muted) and "PAUSED" in the middle while paused. It keeps nothing: every frame it
// reads the counters and switches of the game state and composes its lines afresh.
class Hud {
public:
    static void draw();
    // The lines draw would show for the current game state, in drawing order.
    static HudLines compose();
    // Centred on the window by an assumed 8 pixels per character, at scale 0.4.
    // A view, not a std::string: the composed lines go to the screen without a heap copy.
    static void drawCentred(std::string_view line, float y, const glm::vec3& colour);
    // The left edge drawCentred gives a line of `length` characters.
    static float centredLeft(int length);
};
