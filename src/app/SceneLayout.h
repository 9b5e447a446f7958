#pragma once

#include <glm/vec3.hpp>

// Where the scene puts its pieces. The asset tests walk, jump and climb over these very places,
// so a rock moved here is checked where it now stands.
namespace scenePlaces {
// The flat rock that is the ground, and the low decoration rock on it that the player walks
// through.
inline constexpr glm::vec3 ground{0.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 decorationRock{0.0f, 0.0f, 0.0f};
// The raised tops, one power-up above each: rocks[i] under powerUps[i], the cylinder under
// powerUps[4], the ice block under powerUps[5].
inline constexpr glm::vec3 rocks[4] = {
    {-9.0f, 1.0f, -7.0f}, {9.0f, 1.0f, -7.0f}, {-9.0f, 1.0f, 7.0f}, {9.0f, 1.0f, 7.0f}};
inline constexpr glm::vec3 cylinder{0.0f, -0.2f, -10.0f};
inline constexpr glm::vec3 iceBlock{0.0f, -0.2f, 10.0f};
// In the order the layout adds them, the order they are first drawn in.
inline constexpr glm::vec3 powerUps[6] = {{-8.0f, 3.0f, -6.0f}, {8.0f, 3.0f, -6.0f}, {-8.0f, 3.0f, 6.0f},
                                          {8.0f, 3.0f, 6.0f},   {0.0f, 3.0f, -10.0f}, {0.0f, 3.0f, 10.0f}};
} // namespace scenePlaces

// Loads the models and places the scenery, power-ups, plants and player in their fixed order.
// The order matters: a scenery body is built from the model file loaded last before it, and
// the player takes its five models from the game state.
void buildSceneLayout();
