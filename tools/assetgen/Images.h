#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

// An RGB image, rows from the top, components 0 to 1. The game puts the bottom row at texture
// coordinate v = 0, so v grows upwards in the picture.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<glm::vec3> pixels;

    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
    glm::vec3& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; }
};

bool writeJpeg(const std::string& path, const Image& image);
bool writeTarga(const std::string& path, const Image& image);

// A square height field that tiles, heights roughly 0 to 1, rows from the top like Image.
struct HeightField {
    int size = 0;
    std::vector<float> heights;

    explicit HeightField(int s) : size(s), heights(static_cast<std::size_t>(s) * static_cast<std::size_t>(s)) {}
    float& at(int x, int y) { return heights[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + x]; }
    float wrapped(int x, int y) const;
};

// Tangent-space normals (x along u, y along v, z out of the surface) encoded as 0.5 + 0.5 n.
// `depth` is the height range in texels: larger gives steeper bumps.
Image normalMap(const HeightField& field, float depth);

// The tiling height fields behind the game's normal maps.
HeightField groundHeights(int size);   // dusty soil with pebbles
HeightField boulderHeights(int size);  // cracked rock
HeightField pavingHeights(int size);   // dressed stone blocks in offset courses
HeightField pebbleHeights(int size);   // rounded stones
HeightField iceHeights(int size);      // fractured ice

// The plant's leaf colours: u across the leaf, v from its base (v = 0) to its tip.
Image leafTexture(int size);
