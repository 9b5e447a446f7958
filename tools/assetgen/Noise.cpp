/*
 * Deterministic randomness and tiling noise for the asset generator. Rng advances a 64-bit counter
 * and mixes it into each output. latticeHash turns an integer triple and a seed into a fraction.
 * tilingNoise stacks Perlin octaves whose wrap period equals their frequency, so the unit square
 * tiles. tilingCells places one hashed feature point per cell and measures the two nearest to the
 * sample.
 */
#include "Noise.h"

#include <stb_perlin.h>

#include <cmath>
#include <initializer_list>

std::uint64_t Rng::next()
{
    // splitmix64: tiny, fast and fully specified, so the sequence never depends on the library.
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::uniform()
{
    // The top 24 bits give k / 2^24 for k up to 2^24 - 1; 24 bits fit a float's mantissa exactly,
    // so the result never rounds up to 1.
    return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
}

float latticeHash(int x, int y, int z, std::uint32_t seed)
{
    // Each coordinate is folded into the running hash in turn, so the order of x, y and z affects
    // the result.
    std::uint32_t h = seed * 0x9E3779B1u;
    for (const int c : {x, y, z}) {
        h ^= static_cast<std::uint32_t>(c) + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
    }
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // As in Rng::uniform, keeping 24 bits keeps the value strictly below 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

float fractalNoise(const glm::vec3& p, int octaves)
{
    return stb_perlin_fbm_noise3(p.x, p.y, p.z, 2.0f, 0.5f, octaves);
}

float tilingNoise(float u, float v, int period, int octaves, float seed)
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    int frequency = period;
    // The wrap arguments of stb_perlin_noise3 only tile for periods up to 256, so octaves beyond
    // that are dropped. For example, period 64 with 5 octaves sums only 64, 128 and 256.
    for (int octave = 0; octave < octaves && frequency <= 256; ++octave) {
        const float f = static_cast<float>(frequency);
        // u in [0, 1) spans f lattice units and the noise repeats every f units, so the edges
        // match. The z offset of 17 per octave keeps the octaves from sampling the same slice.
        sum += amplitude * stb_perlin_noise3(u * f, v * f, seed + 17.0f * static_cast<float>(octave), frequency,
                                             frequency, 0);
        amplitude *= 0.5f;
        frequency *= 2;
    }
    return sum;
}

CellSample tilingCells(float u, float v, int cells, std::uint32_t seed)
{
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    const int cellX = static_cast<int>(std::floor(x));
    const int cellY = static_cast<int>(std::floor(y));
    // The 1e9 sentinels guarantee that the first feature point examined becomes the nearest.
    CellSample sample{1e9f, 1e9f, 0.0f};
    // Points lie anywhere inside their cell, so the second nearest can sit two cells away; a 5 by
    // 5 window covers that.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int nx = cellX + dx;
            const int ny = cellY + dy;
            // The hash reads the cell index modulo the cell count, which makes the pattern tile.
            const int wrappedX = ((nx % cells) + cells) % cells;
            const int wrappedY = ((ny % cells) + cells) % cells;
            // The position uses the unwrapped index so distances stay continuous, while the offset
            // uses the wrapped one, so cells nx and nx + cells share a point.
            const float px = static_cast<float>(nx) + latticeHash(wrappedX, wrappedY, 0, seed);
            const float py = static_cast<float>(ny) + latticeHash(wrappedX, wrappedY, 1, seed);
            const float distance = std::hypot(px - x, py - y);
            if (distance < sample.nearest) {
                sample.secondNearest = sample.nearest;
                sample.nearest = distance;
                // The value comes from a third hash channel and changes only when a new nearest
                // point is found.
                sample.cellValue = latticeHash(wrappedX, wrappedY, 2, seed);
            } else if (distance < sample.secondNearest) {
                sample.secondNearest = distance;
            }
        }
    }
    return sample;
}
