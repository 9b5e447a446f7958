#pragma once

#include "Images.h"

#include <glm/glm.hpp>

#include <string>

// The colour of the sky seen along `direction` (any length): a pink planet with a moon over
// a violet sky with nebulae and stars. Every face is sampled from this one function, so the
// faces meet without seams.
glm::vec3 skyColor(const glm::vec3& direction);

// The direction through the centre of texel (column, row from the top) of cube-map face
// `face` (0 to 5: +X, -X, +Y, -Y, +Z, -Z) in OpenGL's cube-map convention, for a face image
// whose bottom row is texture row 0, as the game's image loader uploads it.
glm::vec3 faceDirection(int face, int column, int row, int size);

// Writes the six "pink_planet_*.tga" faces into `folder`. The game's skybox hands the file
// named neg_x to the +X face and pos_x to -X, so each file holds the face it is loaded into.
bool writeSky(const std::string& folder, int size);
