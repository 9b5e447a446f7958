#pragma once

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <string>

class Model;
class ViewFrustum;

// The 4 x 4 plant field in the middle of the scene. Each slot holds a code: 20 a red plant,
// 40 a green one, anything else an empty slot. The counters always equal the number of slots
// with code 40 and 20; the HUD reads them every frame.
class Plants {
public:
    // Takes the plant and flower models and the frustum from the game state, and seeds the
    // start layout (only red plants, each slot with probability 1/40).
    Plants();

    // Empties every slot and sets the counters, the points among them, back to 0.
    void clear();
    // Once per second: each empty slot may sprout, at most one plant per row.
    void seed();
    // Every slot grows, faster in height than in width, until it stands three times as tall
    // as a new plant.
    void grow(float dt);
    // Destroys the first red plant whose base lies closer than 1.75 to the position.
    bool disintegrate(float x, float y, float z);

    void draw();
    void drawShadow();

    // What a player sees of slot (row, column): where its plant stands and what stands there.
    static glm::vec3 slotBase(int row, int column);
    bool holdsRed(int row, int column) const;
    bool holdsPlant(int row, int column) const;
    // Every slot is taken: growth stops and the round is decided.
    bool fieldFull() const;

    void placePlant(int row, int column);
    bool isPlantVisible(const glm::mat4& slotMatrix) const;
    // "5/16 plant slots are taken." for five standing plants. The text lives in this object
    // until the next call, so the HUD's per-frame call allocates nothing.
    const std::string& slotsText();

    static constexpr int fieldSide = 4;
    static constexpr int slotCount = fieldSide * fieldSide;
    // A charged swing destroys a red plant whose base lies closer than this to the character.
    static constexpr float disintegrationReach = 1.75f;

    std::uint32_t greenCount = 0;
    std::uint32_t redCount = 0;
    std::uint32_t destroyedCount = 0;
    // Only rows and columns 0 to 3 are used.
    double slotCodes[10][10] = {};
    glm::mat4 slotMatrices[10][10];
    Model* plantModel = nullptr;
    Model* flowerModel = nullptr;
    ViewFrustum* frustum = nullptr;

private:
    static void growSlot(glm::mat4& matrix, float heightFactor, float widthFactor);

    std::string slotsLine;
};
