#pragma once

#include <glm/glm.hpp>

#include <cstdint>

// Deterministic randomness for the generator: every value derives from fixed seeds, so two
// runs write the same bytes.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    float uniform();
    float range(float low, float high) { return low + (high - low) * uniform(); }

private:
    std::uint64_t state;
};

// A value in [0, 1) for an integer lattice point.
float latticeHash(int x, int y, int z, std::uint32_t seed);

// Fractal Perlin noise in space, roughly in [-1, 1].
float fractalNoise(const glm::vec3& p, int octaves);

// Fractal Perlin noise over the unit square that tiles: `period` cells across at the lowest
// octave (a power of two, at most 64), each octave doubling it. Roughly in [-1, 1].
float tilingNoise(float u, float v, int period, int octaves, float seed);

// Cellular noise over the unit square that tiles: `cells` feature points across.
struct CellSample {
    float nearest;       // distance to the nearest feature point, in cell widths
    float secondNearest; // distance to the second nearest
    float cellValue;     // a value in [0, 1) owned by the nearest point's cell
};
CellSample tilingCells(float u, float v, int cells, std::uint32_t seed);
