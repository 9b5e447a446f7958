#include "Sky.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace {

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The camera starts looking along -Z, so the planet hangs ahead and to the right of it.
const glm::vec3 planetCentre = glm::normalize(glm::vec3(0.45f, 0.30f, -1.0f));
constexpr float planetRadius = 0.32f; // radians
const glm::vec3 moonCentre = glm::normalize(glm::vec3(-0.75f, 0.55f, -0.55f));
constexpr float moonRadius = 0.055f;
const glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.9f, 0.6f, 0.5f));
// Roughly the angle of half a texel at 1024 texels per face: edges soften over this width.
constexpr float edgeSoftness = 0.0015f;

glm::vec3 backdrop(const glm::vec3& d)
{
    const glm::vec3 zenith(0.10f, 0.03f, 0.16f);
    const glm::vec3 horizon(0.86f, 0.42f, 0.62f);
    const glm::vec3 below(0.30f, 0.10f, 0.26f);
    if (d.y < 0.0f)
        return glm::mix(horizon, below, smoothstep(0.0f, 0.35f, -d.y));
    return glm::mix(horizon, zenith, std::pow(smoothstep(-0.02f, 0.75f, d.y), 0.6f));
}

glm::vec3 nebula(const glm::vec3& d)
{
    const float cloud = fractalNoise(d * 2.3f + glm::vec3(11.0f, 3.0f, 7.0f), 5);
    const float tint = fractalNoise(d * 3.7f + glm::vec3(-5.0f, 13.0f, 2.0f), 4);
    const float density = smoothstep(0.02f, 0.55f, cloud) * (0.7f + 0.3f * tint);
    const glm::vec3 colour = glm::mix(glm::vec3(0.95f, 0.30f, 0.70f), glm::vec3(0.35f, 0.40f, 1.0f),
                                      smoothstep(-0.4f, 0.4f, tint));
    // Nebulae fade into the bright haze near the horizon.
    return colour * density * 0.45f * smoothstep(-0.05f, 0.35f, d.y + 0.1f);
}

// Stars sit at one random point inside some cells of a lattice in space; the unit sphere
// passes near some of them, which gives stars of many sizes and brightnesses.
float stars(const glm::vec3& d)
{
    constexpr float cell = 0.022f;
    constexpr float spread = 0.0016f;
    // Points keep clear of their cell's walls by a few spreads, so a star never straddles a
    // cell boundary and one cell lookup is enough.
    constexpr float margin = 4.0f * spread / cell;
    const glm::vec3 scaled = d / cell;
    const glm::ivec3 index(static_cast<int>(std::floor(scaled.x)), static_cast<int>(std::floor(scaled.y)),
                           static_cast<int>(std::floor(scaled.z)));
    if (latticeHash(index.x, index.y, index.z, 101u) > 0.6f)
        return 0.0f;
    const glm::vec3 offset(latticeHash(index.x, index.y, index.z, 102u), latticeHash(index.x, index.y, index.z, 103u),
                           latticeHash(index.x, index.y, index.z, 104u));
    const glm::vec3 point = (glm::vec3(index) + glm::vec3(margin) + offset * (1.0f - 2.0f * margin)) * cell;
    const float distance = glm::length(d - point) / spread;
    const float brightness = 0.4f + 1.6f * std::pow(latticeHash(index.x, index.y, index.z, 105u), 3.0f);
    return brightness * std::exp(-distance * distance);
}

// The planet's disc, shaded as a lit sphere with bands; `cover` says how much of the pixel it fills.
glm::vec3 planet(const glm::vec3& d, float& cover)
{
    const float angle = std::acos(std::clamp(glm::dot(d, planetCentre), -1.0f, 1.0f));
    cover = 1.0f - smoothstep(planetRadius - edgeSoftness, planetRadius + edgeSoftness, angle);
    const glm::vec3 east = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), planetCentre));
    const glm::vec3 north = glm::cross(planetCentre, east);
    const float scale = std::sin(planetRadius);
    const float x = glm::dot(d, east) / scale;
    const float y = glm::dot(d, north) / scale;
    const float z = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
    // The surface point, facing the viewer (towards -planetCentre).
    const glm::vec3 surface = east * x + north * y - planetCentre * z;
    // Tilted bands, stirred by noise.
    const float latitude = y * 0.94f + x * 0.34f;
    const float swirl = fractalNoise(glm::vec3(x * 3.0f, y * 9.0f, 4.0f), 5);
    const float band = 0.5f + 0.5f * std::sin(latitude * 11.0f + swirl * 2.2f);
    glm::vec3 colour = glm::mix(glm::vec3(0.93f, 0.45f, 0.62f), glm::vec3(1.0f, 0.76f, 0.80f), band);
    colour = glm::mix(colour, glm::vec3(0.75f, 0.25f, 0.45f), smoothstep(0.55f, 0.9f, swirl * 0.5f + 0.5f) * 0.6f);
    const float light = std::max(0.0f, glm::dot(surface, sunDirection));
    const float rim = std::pow(1.0f - z, 3.0f);
    return colour * (0.08f + 0.92f * light) + glm::vec3(1.0f, 0.6f, 0.8f) * rim * 0.5f;
}

glm::vec3 moon(const glm::vec3& d, float& cover)
{
    const float angle = std::acos(std::clamp(glm::dot(d, moonCentre), -1.0f, 1.0f));
    cover = 1.0f - smoothstep(moonRadius - edgeSoftness, moonRadius + edgeSoftness, angle);
    const float craters = fractalNoise(d * 90.0f, 4);
    return glm::vec3(0.78f, 0.72f, 0.82f) * (0.75f + 0.25f * craters);
}

} // namespace

glm::vec3 skyColor(const glm::vec3& direction)
{
    const glm::vec3 d = glm::normalize(direction);
    glm::vec3 colour = backdrop(d) + nebula(d);
    const float starFade = smoothstep(0.0f, 0.25f, d.y + 0.05f);
    colour += glm::vec3(1.0f, 0.95f, 1.0f) * stars(d) * starFade;
    const float planetAngle = std::acos(std::clamp(glm::dot(d, planetCentre), -1.0f, 1.0f));
    // A soft atmosphere glow around the planet.
    colour += glm::vec3(0.9f, 0.35f, 0.6f) * 0.5f * std::exp(-std::max(0.0f, planetAngle - planetRadius) / 0.05f);
    float moonCover = 0.0f;
    const glm::vec3 moonColour = moon(d, moonCover);
    colour = glm::mix(colour, moonColour, moonCover);
    float planetCover = 0.0f;
    if (planetAngle < planetRadius + 2.0f * edgeSoftness) {
        const glm::vec3 planetColour = planet(d, planetCover);
        colour = glm::mix(colour, planetColour, planetCover);
    }
    return glm::clamp(colour, glm::vec3(0.0f), glm::vec3(1.0f));
}

glm::vec3 faceDirection(int face, int column, int row, int size)
{
    const float s = (static_cast<float>(column) + 0.5f) / static_cast<float>(size);
    // Row 0 is the top of the picture; texture row 0 is its bottom.
    const float t = (static_cast<float>(size - 1 - row) + 0.5f) / static_cast<float>(size);
    const float sc = 2.0f * s - 1.0f;
    const float tc = 2.0f * t - 1.0f;
    // OpenGL picks the face by the major axis and reads (sc, tc) from the other two; these
    // invert that table.
    switch (face) {
    case 0: return {1.0f, -tc, -sc};
    case 1: return {-1.0f, -tc, sc};
    case 2: return {sc, 1.0f, tc};
    case 3: return {sc, -1.0f, -tc};
    case 4: return {sc, -tc, 1.0f};
    default: return {-sc, -tc, -1.0f};
    }
}

bool writeSky(const std::string& folder, int size)
{
    // File names in the order the skybox loads them into faces +X, -X, +Y, -Y, +Z, -Z.
    const char* fileNames[6] = {"pink_planet_neg_x.tga", "pink_planet_pos_x.tga", "pink_planet_pos_y.tga",
                                "pink_planet_neg_y.tga", "pink_planet_pos_z.tga", "pink_planet_neg_z.tga"};
    for (int face = 0; face < 6; ++face) {
        Image image(size, size);
        for (int row = 0; row < size; ++row) {
            for (int column = 0; column < size; ++column)
                image.at(column, row) = skyColor(faceDirection(face, column, row, size));
        }
        if (!writeTarga(folder + "/" + fileNames[face], image))
            return false;
    }
    return true;
}
