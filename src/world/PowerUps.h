#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class Model;
class ViewFrustum;

// The lightsaber's charges: positions hovering in the scene. A collected one waits, in order
// of collection, until the once-a-second spawn step brings the oldest back from high above its
// old place. Live plus waiting always make up every power-up ever added.
class PowerUps {
public:
    PowerUps(Model* powerUpModel, ViewFrustum* viewFrustum);

    void addPowerUp(const glm::vec3& position);
    // A new round: every power-up hovers at the place it was added at again, none waits.
    void returnAll();
    // Collects every live power-up within reach of the player, charging it once.
    void checkCollection();
    bool collect(float x, float y, float z);
    void spawn();
    // Returning power-ups drop until they are no longer above their hover height.
    void descend(float dt);

    void draw();
    void drawShadow();
    bool isPowerUpVisible(const glm::mat4& modelMatrix) const;

    // Inclusive: a power-up exactly this far from the character is collected.
    static constexpr float collectionReach = 0.5f;
    // Where a power-up hovers, and how fast a returning one drops towards that height.
    static constexpr float hoverHeight = 3.0f;
    static constexpr float descentSpeed = 5.0f;

    Model* model = nullptr;
    std::int32_t activeCount = 0;
    std::vector<glm::vec3> live;
    std::vector<glm::vec3> waiting;
    ViewFrustum* frustum = nullptr;

private:
    // Where each power-up was added, in that order.
    std::vector<glm::vec3> places;
};
