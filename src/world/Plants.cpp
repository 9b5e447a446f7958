#include "world/Plants.h"

#include "app/GameState.h"
#include "render/Model.h"
#include "world/Random.h"
#include "world/ViewFrustum.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>

namespace {

constexpr double redCode = 20;
constexpr double greenCode = 40;
// The first random layout makes a slot red with probability 1/40 and never green.
constexpr int startRange = 40;
// Fifty plus the standing plants: seeding slows as the field fills.
constexpr std::uint32_t seedRangeBase = 50;
constexpr float slotSpacing = 3.5f;
// A new plant stands at half its model's size and grows until three times that tall.
constexpr float plantedScale = 0.5f;
constexpr float tallestScale = 3.0f * plantedScale;
constexpr double heightGrowthRate = 0.018;
constexpr double widthGrowthRate = 0.015;
// The plant's box around its local origin, before the slot's scale.
constexpr glm::vec3 plantHalfExtents(0.2f, 0.4f, 0.2f);

bool isPlanted(double code)
{
    return code == redCode || code == greenCode;
}

}

Plants::Plants()
    : plantModel(gameState.plantModel)
    , flowerModel(gameState.flowerModel)
    , frustum(gameState.viewFrustum)
{
    clear();
    // "4294967295/16 plant slots are taken." is the longest line the counters can make.
    slotsLine.reserve(48);
    for (int row = 0; row < fieldSide; ++row) {
        for (int column = 0; column < fieldSide; ++column) {
            const int code = randomBelow(startRange);
            slotCodes[row][column] = code;
            if (code == redCode) {
                placePlant(row, column);
                ++redCount;
            }
        }
    }
}

void Plants::clear()
{
    greenCount = 0;
    redCount = 0;
    destroyedCount = 0;
    for (auto& row : slotCodes) {
        for (double& code : row)
            code = 0;
    }
    for (auto& row : slotMatrices) {
        for (auto& matrix : row)
            matrix = glm::mat4(1.0f);
    }
}

void Plants::seed()
{
    for (int row = 0; row < fieldSide; ++row) {
        for (int column = 0; column < fieldSide; ++column) {
            if (isPlanted(slotCodes[row][column]))
                continue;
            const int code = randomBelow(static_cast<int>(greenCount + redCount + seedRangeBase));
            slotCodes[row][column] = code;
            if (code == redCode) {
                placePlant(row, column);
                ++redCount;
                break;
            }
            if (code == greenCode) {
                placePlant(row, column);
                ++greenCount;
                break;
            }
        }
    }
}

void Plants::grow(float dt)
{
    const auto heightFactor = static_cast<float>(1.0 + double(dt) * heightGrowthRate);
    const auto widthFactor = static_cast<float>(1.0 + double(dt) * widthGrowthRate);
    // Empty slots grow too; placePlant resets a slot when something sprouts there.
    for (int row = 0; row < fieldSide; ++row) {
        for (int column = 0; column < fieldSide; ++column)
            growSlot(slotMatrices[row][column], heightFactor, widthFactor);
    }
}

void Plants::growSlot(glm::mat4& matrix, float heightFactor, float widthFactor)
{
    // A slot's matrix is a translation and a scale: [1][1] is the scale of the height.
    const float height = matrix[1][1];
    if (height >= tallestScale)
        return;
    if (height * heightFactor > tallestScale) {
        // The last step stops at the tallest exactly; the width takes the same share of its step.
        const float share = (tallestScale / height - 1.0f) / (heightFactor - 1.0f);
        heightFactor = tallestScale / height;
        widthFactor = 1.0f + (widthFactor - 1.0f) * share;
    }
    matrix = glm::scale(matrix, glm::vec3(widthFactor, heightFactor, widthFactor));
}

bool Plants::disintegrate(float x, float y, float z)
{
    const glm::vec3 position(x, y, z);
    for (int row = 0; row < fieldSide; ++row) {
        for (int column = 0; column < fieldSide; ++column) {
            if (slotCodes[row][column] != redCode)
                continue;
            // Measured to the plant's base on the ground, so the character's height counts.
            if (glm::length(position - slotBase(row, column)) >= disintegrationReach)
                continue;
            slotCodes[row][column] = 0;
            --redCount;
            ++destroyedCount;
            return true;
        }
    }
    return false;
}

void Plants::draw()
{
    // Recounted from the codes on every draw; seeding and disintegration keep the same values.
    greenCount = 0;
    redCount = 0;
    for (int row = 0; row < fieldSide; ++row) {
        for (int column = 0; column < fieldSide; ++column) {
            const auto code = static_cast<float>(static_cast<int>(slotCodes[row][column]));
            Model* model = nullptr;
            if (code == greenCode) {
                model = plantModel;
                ++greenCount;
            } else if (code == redCode) {
                model = flowerModel;
                ++redCount;
            } else {
                continue;
            }
            const glm::mat4& matrix = slotMatrices[row][column];
            if (isPlantVisible(matrix))
                model->draw(matrix);
        }
    }
}

void Plants::drawShadow()
{
    for (int row = 0; row < fieldSide; ++row) {
        for (int column = 0; column < fieldSide; ++column) {
            const double code = slotCodes[row][column];
            if (!isPlanted(code))
                continue;
            const glm::mat4& matrix = slotMatrices[row][column];
            if (!isPlantVisible(matrix))
                continue;
            Model* model = code == greenCode ? plantModel : flowerModel;
            model->drawShadow(matrix);
        }
    }
}

glm::vec3 Plants::slotBase(int row, int column)
{
    return glm::vec3((static_cast<float>(row) - 1.5f) * slotSpacing, 0.0f,
                     (static_cast<float>(column) - 1.5f) * slotSpacing);
}

bool Plants::holdsRed(int row, int column) const
{
    return slotCodes[row][column] == redCode;
}

bool Plants::holdsPlant(int row, int column) const
{
    return isPlanted(slotCodes[row][column]);
}

bool Plants::fieldFull() const
{
    // Summed as unsigned and compared as float, as the HUD has always decided the round.
    return static_cast<float>(greenCount + redCount) >= static_cast<float>(slotCount);
}

void Plants::placePlant(int row, int column)
{
    slotMatrices[row][column] =
        glm::scale(glm::translate(glm::mat4(1.0f), slotBase(row, column)), glm::vec3(plantedScale));
}

bool Plants::isPlantVisible(const glm::mat4& slotMatrix) const
{
    const BoundingSphere sphere = sphereAroundModelBox(slotMatrix, plantHalfExtents);
    return frustum->isSphereVisible(sphere.centre, sphere.radius);
}

const std::string& Plants::slotsText()
{
    char line[48];
    std::snprintf(line, sizeof line, "%u/%d plant slots are taken.", static_cast<unsigned>(greenCount + redCount),
                  slotCount);
    slotsLine = line;
    return slotsLine;
}
