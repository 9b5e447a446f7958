#pragma once

#include <glm/vec3.hpp>

#include <string>

// The heads-up display over the finished frame: frame rate, status line, plant slots, points
// and the configuration panel. It keeps nothing: every frame it reads the counters and
// switches of the game state and composes its lines afresh.
class Hud {
public:
    static void draw();
    // Centred on the window by an assumed 8 pixels per character, at scale 0.4.
    static void drawCentred(const std::string& line, float y, const glm::vec3& colour);
};
