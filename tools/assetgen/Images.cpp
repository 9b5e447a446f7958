/*
 * Generates tileable height fields by sampling procedural noise at texel centres, and turns them
 * into tangent-space normal maps using central differences that wrap at the edges. It also paints
 * a leaf texture directly as colour. Images are converted to 8-bit RGB before being written to
 * JPEG or Targa files.
 */
#include "Images.h"

#include "Noise.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Clamps each channel to [0, 1] and rounds it to a byte: 0.5 becomes 127.5, which rounds to 128.
// Any value above 1 becomes 255.
std::vector<std::uint8_t> toBytes(const Image& image)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(image.pixels.size() * 3);
    for (const glm::vec3& pixel : image.pixels) {
        for (int c = 0; c < 3; ++c)
            bytes.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(pixel[c], 0.0f, 1.0f) * 255.0f)));
    }
    return bytes;
}

// A Hermite ease between the two edges: 0 below edge0, 1 above edge1, and 0.5 halfway between
// them.
float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Samples at texel centres, so for size 512, x = 0 maps to u ≈ 0.00098 and never to exactly 0 or
// 1.
template <typename Function>
HeightField fill(int size, Function heightAt)
{
    HeightField field(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            field.at(x, y) = heightAt(u, v);
        }
    }
    return field;
}

} // namespace

bool writeJpeg(const std::string& path, const Image& image)
{
    const std::vector<std::uint8_t> bytes = toBytes(image);
    // Three channels at quality 92; stb returns zero on failure.
    return stbi_write_jpg(path.c_str(), image.width, image.height, 3, bytes.data(), 92) != 0;
}

bool writeTarga(const std::string& path, const Image& image)
{
    const std::vector<std::uint8_t> bytes = toBytes(image);
    return stbi_write_tga(path.c_str(), image.width, image.height, 3, bytes.data()) != 0;
}

// The double modulo keeps negative offsets in range: for x = -1 and size 512, -1 % 512 is -1, then
// +512 gives 511, and % 512 leaves 511. This is what lets the normal map's neighbour lookups tile.
float HeightField::wrapped(int x, int y) const
{
    const int wx = ((x % size) + size) % size;
    const int wy = ((y % size) + size) % size;
    return heights[static_cast<std::size_t>(wy) * static_cast<std::size_t>(size) + wx];
}

Image normalMap(const HeightField& field, float depth)
{
    Image image(field.size, field.size);
    for (int y = 0; y < field.size; ++y) {
        for (int x = 0; x < field.size; ++x) {
            // A central difference over two texels, halved and scaled by `depth`, so a larger
            // depth gives steeper normals from the same heights.
            const float alongU = (field.wrapped(x + 1, y) - field.wrapped(x - 1, y)) * 0.5f * depth;
            // Rows run downwards in the picture but v runs upwards.
            const float alongV = (field.wrapped(x, y - 1) - field.wrapped(x, y + 1)) * 0.5f * depth;
            // The normal of a surface with these slopes. A flat area gives (0, 0, 1).
            const glm::vec3 normal = glm::normalize(glm::vec3(-alongU, -alongV, 1.0f));
            // Maps each component from [-1, 1] to [0, 1], so a flat texel becomes (0.5, 0.5, 1),
            // which stores as the bytes 128, 128, 255.
            image.at(x, y) = normal * 0.5f + glm::vec3(0.5f);
        }
    }
    return image;
}

HeightField groundHeights(int size)
{
    return fill(size, [](float u, float v) {
        const float dunes = tilingNoise(u, v, 4, 6, 1.0f);
        const CellSample pebbles = tilingCells(u, v, 24, 11u);
        // Only cells whose value exceeds 0.55 get a pebble, a cone that falls to zero at a
        // distance of 1/2.2 from the cell's point.
        const float pebble = pebbles.cellValue > 0.55f ? std::max(0.0f, 1.0f - pebbles.nearest * 2.2f) : 0.0f;
        return 0.5f + 0.35f * dunes + 0.5f * std::sqrt(pebble);
    });
}

HeightField boulderHeights(int size)
{
    return fill(size, [](float u, float v) {
        const float grain = tilingNoise(u, v, 8, 6, 3.0f);
        const CellSample cracks = tilingCells(u, v, 6, 23u);
        // The gap between the two nearest distances shrinks towards cell borders, so this is 1 on
        // a border and fades out within 0.08 of it.
        const float crack = 1.0f - smoothstep(0.0f, 0.08f, cracks.secondNearest - cracks.nearest);
        return 0.6f + 0.3f * grain + 0.1f * cracks.cellValue - 0.45f * crack;
    });
}

HeightField pavingHeights(int size)
{
    return fill(size, [](float u, float v) {
        constexpr float courses = 8.0f;
        constexpr float blocksPerCourse = 4.0f;
        const float course = std::floor(v * courses);
        // Every other course is shifted by half a block, like laid masonry.
        const float shifted = u * blocksPerCourse + 0.5f * std::fmod(course, 2.0f);
        // The position within the current block, from 0 to 1.
        const float alongBlock = shifted - std::floor(shifted);
        const float acrossCourse = v * courses - course;
        // A block is 1/4 wide in u but only 1/8 tall in v. Doubling the along-block fraction puts
        // both directions in the same units, so the bevel is equally wide on all four sides.
        const float edge = std::min({alongBlock * 2.0f, (1.0f - alongBlock) * 2.0f, acrossCourse, 1.0f - acrossCourse});
        const float block = smoothstep(0.0f, 0.12f, edge);
        // The shifted courses reach a block index of 4 at the right edge, and `% 4` hashes it like
        // block 0. That block continues across the wrap, so it keeps a single tilt.
        const float blockTilt = 0.15f * latticeHash(static_cast<int>(std::floor(shifted)) % 4, static_cast<int>(course), 0, 5u);
        const float wear = 0.12f * tilingNoise(u, v, 16, 4, 7.0f);
        return 0.25f + 0.55f * block + blockTilt * block + wear;
    });
}

HeightField pebbleHeights(int size)
{
    return fill(size, [](float u, float v) {
        const CellSample stones = tilingCells(u, v, 10, 31u);
        // A hemispherical dome over each cell's point that reaches zero at a distance of 0.75.
        const float dome = std::sqrt(std::max(0.0f, 1.0f - std::pow(stones.nearest / 0.75f, 2.0f)));
        // Flattens the dome to nothing where two cells meet, which leaves a groove between the
        // stones.
        const float gap = smoothstep(0.0f, 0.15f, stones.secondNearest - stones.nearest);
        return 0.2f + 0.6f * dome * gap + 0.1f * tilingNoise(u, v, 16, 3, 9.0f);
    });
}

HeightField iceHeights(int size)
{
    return fill(size, [](float u, float v) {
        const CellSample large = tilingCells(u, v, 4, 41u);
        const CellSample small = tilingCells(u, v, 12, 43u);
        // The large cracks are narrower than the boulder's (0.04 instead of 0.08), and the fine
        // ones narrower still.
        const float crack = 1.0f - smoothstep(0.0f, 0.04f, large.secondNearest - large.nearest);
        const float fineCrack = 1.0f - smoothstep(0.0f, 0.03f, small.secondNearest - small.nearest);
        // Each fragment is a slightly tilted facet, which catches the light differently.
        const float facet = 0.2f * large.cellValue + 0.08f * large.nearest;
        return 0.6f + facet - 0.35f * crack - 0.15f * fineCrack + 0.04f * tilingNoise(u, v, 8, 3, 13.0f);
    });
}

// Paints colour directly rather than heights. v is flipped so that v = 1 is the top row, and
// `across` runs from 0 on the midline to 1 at the left and right edges.
Image leafTexture(int size)
{
    Image image(size, size);
    const glm::vec3 dark(0.10f, 0.36f, 0.08f);
    const glm::vec3 light(0.35f, 0.72f, 0.18f);
    const glm::vec3 vein(0.62f, 0.86f, 0.40f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const float across = std::fabs(u - 0.5f) * 2.0f;
            // The leaf is lighter towards v = 1 and towards the midline.
            glm::vec3 colour = glm::mix(dark, light, 0.35f + 0.65f * v * (1.0f - 0.5f * across));
            colour *= 0.9f + 0.2f * tilingNoise(u, v, 8, 4, 19.0f);
            // Full vein colour within 0.015 of the centre line, fading to none at 0.04.
            const float midrib = 1.0f - smoothstep(0.015f, 0.04f, std::fabs(u - 0.5f));
            // Side veins leave the midrib at an angle towards the tip.
            const float sideVein = std::fabs(std::sin((v - across * 0.45f) * 40.0f));
            const float side = (1.0f - smoothstep(0.0f, 0.12f, sideVein)) * (1.0f - across) * 0.6f;
            // Whichever vein is stronger at a texel decides how far the colour moves towards the
            // vein colour.
            colour = glm::mix(colour, vein, std::max(midrib, side));
            image.at(x, y) = colour;
        }
    }
    return image;
}
