#include "Models.h"

#include "MeshShapes.h"
#include "Noise.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

// Measures the game's rules rest on. The character's capsule centre rests 0.8 above what it
// stands on and a jump lifts it about 1.38, so a top 1.15 above the ground is reachable with a
// jump from the ground, and a jump from the top carries the centre through y = 3, where the
// power-ups hover. Scenery collides as the convex hull of its triangles, so every top below
// is flat and wide enough to stand on under its power-up.
namespace {

constexpr float topAboveGround = 1.15f;

glm::vec4 colour(float r, float g, float b)
{
    return {r, g, b, 1.0f};
}

// --- The plateau -------------------------------------------------------------------------

constexpr float plateauHalfSize = 20.0f; // the rules need at least 15
constexpr float plateauStep = 2.0f; // along the rim

struct OutlinePoint {
    glm::vec2 position;
    glm::vec2 outward;
};

// The plateau's outline, walked so that the texture's u runs along each cliff with v upwards.
std::vector<OutlinePoint> plateauOutline()
{
    const glm::vec2 corners[4] = {{plateauHalfSize, plateauHalfSize},
                                  {plateauHalfSize, -plateauHalfSize},
                                  {-plateauHalfSize, -plateauHalfSize},
                                  {-plateauHalfSize, plateauHalfSize}};
    const int stepsPerSide = static_cast<int>(2.0f * plateauHalfSize / plateauStep);
    std::vector<OutlinePoint> points;
    for (int side = 0; side < 4; ++side) {
        for (int step = 0; step < stepsPerSide; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(stepsPerSide);
            const glm::vec2 p = glm::mix(corners[side], corners[(side + 1) % 4], t);
            // Corners push out diagonally, so the cliff wraps round them.
            const glm::vec2 direction(std::fabs(p.x) >= plateauHalfSize ? p.x : 0.0f,
                                      std::fabs(p.y) >= plateauHalfSize ? p.y : 0.0f);
            points.push_back({p, glm::normalize(direction)});
        }
    }
    return points;
}

// Rocks sit sunk into the ground, and what is below it is never seen. The shapes squash it flat
// just under the surface (`sunkFloor`), and this drops the faces lying there: a rock without an
// underside draws fewer triangles, and the shadow pass, which keeps each caster's far side,
// rasterises only the part above the ground.
constexpr float sunkFloor = -0.05f;

void dropFacesAt(MeshPart& part, float y)
{
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i < part.indices.size(); i += 3) {
        const glm::vec3& a = part.vertices[part.indices[i]].position;
        const glm::vec3& b = part.vertices[part.indices[i + 1]].position;
        const glm::vec3& c = part.vertices[part.indices[i + 2]].position;
        const int onFloor = (a.y <= y) + (b.y <= y) + (c.y <= y);
        // Besides the flat ones, squashing folds a few faces at the rim over to face downwards.
        const bool underside = onFloor == 3 || (onFloor > 0 && glm::cross(b - a, c - a).y < 0.0f);
        if (!underside)
            kept.insert(kept.end(), part.indices.begin() + static_cast<std::ptrdiff_t>(i),
                        part.indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    part.indices = std::move(kept);
    // The dropped faces no longer bend the normals round the rim.
    part.smoothNormals(0);
}

} // namespace

ModelData groundRock()
{
    ModelData model;
    model.addMaterial("plateau", colour(0.66f, 0.47f, 0.45f));
    MeshPart& part = model.part("plateau");
    constexpr float uvScale = 0.25f;

    // The walkable top: a fan from the middle to the rim, every vertex at y = 0 and nothing
    // higher anywhere, so the hull's top is flat. The rim points are the cliffs' top ring, so
    // top and cliffs meet without cracks; the top needs no inner vertices, since it is lit per
    // pixel, and each one would be walked by every collision query against the ground's hull.
    const std::vector<OutlinePoint> outline = plateauOutline();
    const std::size_t around = outline.size();
    const auto topVertex = [&](glm::vec2 p) {
        return part.addVertex({{p.x, 0.0f, p.y}, {0.0f, 1.0f, 0.0f}, glm::vec2(p.x, -p.y) * uvScale});
    };
    const std::uint32_t centre = topVertex(glm::vec2(0.0f));
    const std::uint32_t rimStart = static_cast<std::uint32_t>(part.vertices.size());
    for (const OutlinePoint& point : outline)
        topVertex(point.position);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(around); ++i)
        part.addTriangle(centre, rimStart + i, rimStart + (i + 1) % static_cast<std::uint32_t>(around));

    // The cliffs: rings below the rim, bulging out and then drawing in, roughened by noise.
    struct Ring {
        float depth;
        float out;
        float roughness;
    };
    const Ring rings[] = {{0.0f, 0.0f, 0.0f}, {-0.3f, 0.45f, 0.25f}, {-1.3f, 0.7f, 0.6f}, {-2.6f, 0.2f, 0.7f},
                          {-3.8f, -1.4f, 0.5f}};
    constexpr std::size_t ringCount = std::size(rings);
    const std::uint32_t cliffStart = static_cast<std::uint32_t>(part.vertices.size());
    for (std::size_t k = 0; k < ringCount; ++k) {
        for (std::size_t i = 0; i <= around; ++i) {
            const glm::vec2 p = outline[i % around].position;
            const glm::vec2 out = outline[i % around].outward;
            const float noise = fractalNoise(glm::vec3(p.x * 0.35f, rings[k].depth * 0.7f, p.y * 0.35f), 3);
            const glm::vec2 flat = p + out * (rings[k].out + rings[k].roughness * noise);
            const float y = rings[k].depth + (k == 0 ? 0.0f : 0.25f * rings[k].roughness * noise);
            const float u = static_cast<float>(i) * plateauStep;
            part.addVertex({{flat.x, std::min(y, 0.0f), flat.y}, {out.x, 0.0f, out.y}, glm::vec2(u, y) * uvScale});
        }
    }
    const std::uint32_t ringLength = static_cast<std::uint32_t>(around + 1);
    for (std::uint32_t k = 0; k + 1 < ringCount; ++k) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(around); ++i) {
            const std::uint32_t a = cliffStart + k * ringLength + i;
            part.addQuad(a, a + 1, a + ringLength + 1, a + ringLength);
        }
    }
    // The underside, out of sight but closing the hull.
    const std::uint32_t bottomRing = cliffStart + static_cast<std::uint32_t>(ringCount - 1) * ringLength;
    const std::uint32_t middle =
        part.addVertex({{0.0f, rings[ringCount - 1].depth - 0.5f, 0.0f}, {0.0f, -1.0f, 0.0f}, glm::vec2(0.0f)});
    part.smoothNormals(cliffStart);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(around); ++i) {
        Vertex a = part.vertices[bottomRing + i];
        Vertex b = part.vertices[bottomRing + i + 1];
        a.normal = b.normal = {0.0f, -1.0f, 0.0f};
        a.uv = glm::vec2(a.position.x, a.position.z) * uvScale;
        b.uv = glm::vec2(b.position.x, b.position.z) * uvScale;
        part.addTriangle(middle, part.addVertex(a), part.addVertex(b));
    }
    return model;
}

ModelData boulder()
{
    ModelData model;
    model.addMaterial("boulder", colour(0.52f, 0.46f, 0.54f));
    // Placed at y = 1, so its top at 0.15 lies 1.15 above the ground. The power-ups hover one
    // unit off the rock's centre on both horizontal axes (about 1.41 away), so the flat top
    // must reach well past that in every direction: its rim stays beyond 2.0.
    constexpr float top = topAboveGround - 1.0f;
    constexpr float sunk = sunkFloor - 1.0f;
    const glm::vec3 centre(0.0f, -0.45f, 0.0f);
    const glm::vec3 radii(2.45f, 1.5f, 2.45f);
    MeshPart& part = model.part("boulder");
    addSphere(part, 20, 32, 4.0f, 2.0f, [&](const glm::vec3& direction) {
        if (direction == glm::vec3(0.0f))
            return centre;
        const float lumps = fractalNoise(direction * 1.6f + glm::vec3(5.0f), 4);
        glm::vec3 position = centre + direction * radii * (1.0f + 0.07f * lumps);
        position.y = std::clamp(position.y, sunk, top);
        return position;
    });
    dropFacesAt(part, sunk);
    return model;
}

ModelData pillar()
{
    ModelData model;
    model.addMaterial("pillar", colour(0.74f, 0.70f, 0.66f));
    MeshPart& part = model.part("pillar");
    // Placed at y = -0.2: local y 0.2 is the ground and local 1.35 the walkable top.
    constexpr float top = topAboveGround + 0.2f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    constexpr float uvScale = 0.5f;
    addCylinder(part, {0.0f, -0.5f, 0.0f}, up, 1.22f, 0.85f, 40, true, uvScale);  // plinth
    addCylinder(part, {0.0f, 0.35f, 0.0f}, up, 1.05f, top - 0.1f - 0.35f, 40, false, uvScale); // shaft
    addCylinder(part, {0.0f, top - 0.1f, 0.0f}, up, 1.16f, 0.1f, 40, true, uvScale); // capital
    return model;
}

ModelData groundPebbles()
{
    ModelData model;
    model.addMaterial("pebbles", colour(0.42f, 0.36f, 0.38f));
    MeshPart& part = model.part("pebbles");
    // The player walks through these (no collision), so they stay low: at most 0.3 high.
    constexpr float maximumHeight = 0.3f;
    Rng rng(7);
    int placed = 0;
    while (placed < 30) {
        const glm::vec2 at(rng.range(-18.0f, 18.0f), rng.range(-18.0f, 18.0f));
        const float size = rng.range(0.25f, 0.85f);
        // Keep clear of the start, the plant slots' middles and the bases of the tall scenery.
        const bool nearStart = glm::length(at) < 2.0f;
        const bool nearSlot = std::fmod(std::fabs(at.x) + 1.75f, 3.5f) < 0.8f + size &&
                              std::fmod(std::fabs(at.y) + 1.75f, 3.5f) < 0.8f + size && std::fabs(at.x) < 6.5f &&
                              std::fabs(at.y) < 6.5f;
        const bool nearScenery = glm::length(glm::abs(at) - glm::vec2(9.0f, 7.0f)) < 3.2f ||
                                 glm::length(glm::vec2(at.x, std::fabs(at.y) - 10.0f)) < 2.2f;
        const float stretch = rng.range(0.6f, 1.0f);
        const float seed = rng.range(0.0f, 100.0f);
        if (nearStart || nearSlot || nearScenery)
            continue;
        const float height = std::min(maximumHeight, size * 0.45f);
        const glm::vec3 radii(size, height * 1.8f, size * stretch);
        const glm::vec3 centre(at.x, height - radii.y, at.y);
        addSphere(part, 8, 14, 2.0f, 1.0f, [&](const glm::vec3& direction) {
            if (direction == glm::vec3(0.0f))
                return centre;
            const float lumps = fractalNoise(direction * 2.0f + glm::vec3(seed), 3);
            glm::vec3 position = centre + direction * radii * (1.0f + 0.15f * lumps);
            position.y = std::clamp(position.y, sunkFloor, maximumHeight);
            return position;
        });
        ++placed;
    }
    dropFacesAt(part, sunkFloor);
    return model;
}

ModelData iceBlock()
{
    ModelData model;
    model.addMaterial("ice", colour(0.62f, 0.84f, 0.98f));
    // Placed at y = -0.2 like the pillar: the top at local 1.35 stands 1.15 above the ground.
    constexpr float top = topAboveGround + 0.2f;
    constexpr float bottom = -0.3f;
    addRoundedBox(model.part("ice"), {0.0f, (top + bottom) * 0.5f, 0.0f}, {1.15f, (top - bottom) * 0.5f, 1.15f}, 0.1f,
                  0.45f);
    return model;
}

namespace {

struct LeafShape {
    glm::vec3 base;
    float heading;   // radians about +Y
    float elevation; // radians above the horizontal at the base
    float length;
    float width;
    float droop;     // how far the tip bends down, as a fraction of the length
};

// A leaf as a folded strip, built twice (one side per face direction) because the game culls
// back faces and leaves are seen from both sides.
void addLeaf(MeshPart& part, const LeafShape& leaf)
{
    constexpr int segments = 6;
    const glm::vec3 forward(std::cos(leaf.heading), 0.0f, std::sin(leaf.heading));
    const glm::vec3 side(-forward.z, 0.0f, forward.x);
    std::vector<glm::vec3> centres;
    for (int s = 0; s <= segments; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(segments);
        const float reach = leaf.length * t;
        centres.push_back(leaf.base + forward * (reach * std::cos(leaf.elevation)) +
                          glm::vec3(0.0f, reach * std::sin(leaf.elevation) - leaf.droop * leaf.length * t * t, 0.0f));
    }
    for (const float face : {1.0f, -1.0f}) {
        const std::uint32_t first = static_cast<std::uint32_t>(part.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 along = glm::normalize(centres[static_cast<std::size_t>(std::min(s + 1, segments))] -
                                                   centres[static_cast<std::size_t>(std::max(s - 1, 0))]);
            const float halfWidth = leaf.width * 0.5f * std::sin(glm::pi<float>() * std::pow(t, 0.7f));
            const glm::vec3 normal = glm::normalize(glm::cross(side, along)) * face;
            // A slight fold along the midrib.
            const glm::vec3 fold = glm::normalize(glm::cross(side, along)) * (halfWidth * 0.35f);
            const glm::vec3 centre = centres[static_cast<std::size_t>(s)];
            part.addVertex({centre - side * halfWidth + fold, normal, {0.0f, t}});
            part.addVertex({centre + side * halfWidth + fold, normal, {1.0f, t}});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = first + 2 * s;
            part.addQuad(a, a + 1, a + 3, a + 2);
        }
    }
}

} // namespace

ModelData plant()
{
    ModelData model;
    // Drawn with the texture program: the leaf texture times this (white) colour.
    model.addMaterial("leaves", colour(1.0f, 1.0f, 1.0f), leafTextureName);
    MeshPart& part = model.part("leaves");
    // About 0.55 high and 0.4 across, so the culling box of half extents (0.2, 0.4, 0.2)
    // about the base, turned into a sphere, roughly covers it.
    Rng rng(21);
    constexpr int outerLeaves = 7;
    for (int k = 0; k < outerLeaves; ++k) {
        const float heading = glm::two_pi<float>() * static_cast<float>(k) / outerLeaves + rng.range(-0.2f, 0.2f);
        addLeaf(part, {{0.0f, rng.range(0.02f, 0.08f), 0.0f}, heading, glm::radians(rng.range(38.0f, 58.0f)),
                       rng.range(0.38f, 0.48f), rng.range(0.11f, 0.14f), 0.35f});
    }
    for (int k = 0; k < 3; ++k) {
        const float heading = glm::two_pi<float>() * static_cast<float>(k) / 3.0f + 0.5f;
        addLeaf(part, {{0.0f, 0.05f, 0.0f}, heading, glm::radians(rng.range(70.0f, 78.0f)), rng.range(0.42f, 0.5f),
                       0.1f, 0.12f});
    }
    return model;
}

ModelData flower()
{
    ModelData model;
    model.addMaterial("stem", colour(0.22f, 0.52f, 0.16f));
    model.addMaterial("petals", colour(0.88f, 0.07f, 0.10f));
    model.addMaterial("heart", colour(1.0f, 0.78f, 0.12f));
    constexpr float headHeight = 0.42f;
    addCylinder(model.part("stem"), {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.02f, headHeight, 8, false, 1.0f);
    for (int k = 0; k < 3; ++k) {
        addLeaf(model.part("stem"), {{0.0f, 0.03f + 0.08f * static_cast<float>(k), 0.0f},
                                     glm::two_pi<float>() * static_cast<float>(k) / 3.0f, glm::radians(40.0f), 0.26f,
                                     0.09f, 0.3f});
    }
    constexpr int petals = 7;
    for (int k = 0; k < petals; ++k) {
        const float heading = glm::two_pi<float>() * static_cast<float>(k) / petals;
        const glm::vec3 out(std::cos(heading), 0.0f, std::sin(heading));
        const glm::vec3 side(-out.z, 0.0f, out.x);
        // Petals open upwards like a cup, 30 degrees above the horizontal.
        const glm::vec3 along = glm::normalize(out + glm::vec3(0.0f, 0.58f, 0.0f));
        const glm::vec3 across = glm::cross(along, side);
        const glm::vec3 centre = glm::vec3(0.0f, headHeight, 0.0f) + along * 0.09f;
        addSphere(model.part("petals"), 6, 10, 1.0f, 1.0f, [&](const glm::vec3& d) {
            return centre + along * (d.x * 0.095f) + side * (d.z * 0.05f) + across * (d.y * 0.018f);
        });
    }
    addEllipsoid(model.part("heart"), {0.0f, headHeight + 0.02f, 0.0f}, {0.045f, 0.035f, 0.045f}, 6, 10);
    return model;
}

namespace {

void addRobotMaterials(ModelData& model)
{
    model.addMaterial("metal", colour(0.80f, 0.82f, 0.88f));
    model.addMaterial("dark", colour(0.20f, 0.21f, 0.26f));
    model.addMaterial("accent", colour(0.96f, 0.50f, 0.12f));
}

} // namespace

// The robot's origin is the capsule centre: feet at -0.8, antenna tip at 0.8. It faces -Z
// (the camera looks at its back, where the backpack is), with its right side on +X.
ModelData robotBody()
{
    ModelData model;
    addRobotMaterials(model);
    model.addMaterial("visor", colour(0.25f, 0.85f, 1.0f));
    MeshPart& metal = model.part("metal");
    MeshPart& dark = model.part("dark");
    MeshPart& accent = model.part("accent");
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (const float side : {-1.0f, 1.0f}) {
        addRoundedBox(dark, {side * 0.14f, -0.76f, -0.03f}, {0.09f, 0.04f, 0.14f}, 0.03f, 1.0f);   // foot
        addRoundedBox(metal, {side * 0.14f, -0.53f, 0.0f}, {0.075f, 0.2f, 0.085f}, 0.03f, 1.0f);  // leg
        addRoundedBox(accent, {side * 0.14f, -0.52f, -0.085f}, {0.05f, 0.05f, 0.015f}, 0.01f, 1.0f); // knee
        addCylinder(accent, {side * 0.19f, 0.52f, 0.0f}, {side, 0.0f, 0.0f}, 0.05f, 0.04f, 12, true, 1.0f); // ear
        addCylinder(dark, {side * 0.09f, -0.02f, 0.27f}, {0.0f, -1.0f, 0.0f}, 0.035f, 0.17f, 10, true, 1.0f); // exhaust
    }
    addRoundedBox(dark, {0.0f, -0.31f, 0.0f}, {0.22f, 0.07f, 0.15f}, 0.03f, 1.0f);     // pelvis
    addRoundedBox(metal, {0.0f, 0.02f, 0.0f}, {0.28f, 0.27f, 0.18f}, 0.07f, 1.0f);     // torso
    addRoundedBox(accent, {0.0f, 0.1f, -0.18f}, {0.16f, 0.05f, 0.012f}, 0.01f, 1.0f);  // chest stripe
    addRoundedBox(dark, {0.0f, 0.05f, 0.22f}, {0.19f, 0.19f, 0.06f}, 0.03f, 1.0f);     // backpack
    addRoundedBox(accent, {0.0f, 0.17f, 0.283f}, {0.12f, 0.025f, 0.01f}, 0.008f, 1.0f); // backpack light
    addCylinder(dark, {0.0f, 0.28f, 0.0f}, up, 0.07f, 0.1f, 12, false, 1.0f);           // neck
    addRoundedBox(metal, {0.0f, 0.52f, 0.0f}, {0.19f, 0.15f, 0.17f}, 0.06f, 1.0f);     // head
    addRoundedBox(model.part("visor"), {0.0f, 0.54f, -0.165f}, {0.15f, 0.045f, 0.02f}, 0.015f, 1.0f);
    addCylinder(dark, {0.07f, 0.66f, 0.04f}, up, 0.012f, 0.11f, 8, false, 1.0f);        // antenna
    addEllipsoid(accent, {0.07f, 0.775f, 0.04f}, glm::vec3(0.025f), 6, 10);
    return model;
}

// The arms hang from the shoulders beside the torso; the game swings them about axes through
// the model origin, just below the shoulders.
ModelData robotArm(bool right)
{
    ModelData model;
    addRobotMaterials(model);
    const float side = right ? 1.0f : -1.0f;
    const float x = side * 0.38f;
    addEllipsoid(model.part("accent"), {side * 0.37f, 0.2f, 0.0f}, glm::vec3(0.095f), 8, 14); // shoulder
    addRoundedBox(model.part("metal"), {x, 0.04f, 0.0f}, {0.06f, 0.14f, 0.06f}, 0.025f, 1.0f); // upper arm
    addEllipsoid(model.part("dark"), {x, -0.12f, 0.0f}, glm::vec3(0.055f), 6, 12);             // elbow
    addRoundedBox(model.part("metal"), {x, -0.26f, 0.0f}, {0.065f, 0.12f, 0.065f}, 0.025f, 1.0f); // forearm
    addRoundedBox(model.part("dark"), {x, -0.43f, -0.01f}, {0.055f, 0.06f, 0.06f}, 0.025f, 1.0f); // hand
    return model;
}

// Held in the right hand (the game draws it with the right arm's matrix), pointing forward
// and up, so a strike that raises the arm lifts the blade over the head and brings it down.
ModelData lightsaber()
{
    ModelData model;
    model.addMaterial("hilt", colour(0.58f, 0.60f, 0.64f));
    model.addMaterial("grip", colour(0.10f, 0.10f, 0.12f));
    model.addMaterial("blade", colour(0.55f, 0.95f, 1.0f));
    const glm::vec3 hand(0.38f, -0.43f, -0.01f);
    // Tilted 45 degrees up, so the blade shows beside the head to the camera behind the robot.
    const glm::vec3 axis = glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f));
    const glm::vec3 hiltStart = hand - axis * 0.12f;
    addCylinder(model.part("hilt"), hiltStart, axis, 0.03f, 0.26f, 14, true, 1.0f);
    addCylinder(model.part("grip"), hiltStart + axis * 0.05f, axis, 0.035f, 0.12f, 14, false, 1.0f);
    addCylinder(model.part("hilt"), hiltStart + axis * 0.22f, axis, 0.042f, 0.05f, 14, true, 1.0f); // emitter
    constexpr float bladeLength = 0.95f;
    const glm::vec3 bladeStart = hiltStart + axis * 0.27f;
    addCylinder(model.part("blade"), bladeStart, axis, 0.024f, bladeLength, 12, false, 1.0f);
    addEllipsoid(model.part("blade"), bladeStart + axis * bladeLength, glm::vec3(0.024f), 6, 12);
    return model;
}

// A crystal that fits the culling cube of half extent 0.2 about its origin. It is drawn flat
// in its own colour, so alternate facets get a lighter and a deeper tone to show its shape.
ModelData powerUpCrystal()
{
    ModelData model;
    model.addMaterial("crystalLight", {0.55f, 1.0f, 0.85f, 1.0f});
    model.addMaterial("crystalDeep", {0.10f, 0.78f, 0.70f, 1.0f});
    const glm::vec3 tips[2] = {{0.0f, 0.19f, 0.0f}, {0.0f, -0.19f, 0.0f}};
    constexpr int sides = 6;
    for (int k = 0; k < sides; ++k) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(k) / sides;
        const float a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / sides;
        const glm::vec3 e0(0.11f * std::cos(a0), 0.02f, 0.11f * std::sin(a0));
        const glm::vec3 e1(0.11f * std::cos(a1), 0.02f, 0.11f * std::sin(a1));
        for (int half = 0; half < 2; ++half) {
            MeshPart& part = model.part((k + half) % 2 == 0 ? "crystalLight" : "crystalDeep");
            const glm::vec3 tip = tips[half];
            glm::vec3 normal = glm::normalize(glm::cross(e1 - e0, tip - e0));
            const glm::vec3 middle = (e0 + e1 + tip) / 3.0f;
            if (glm::dot(normal, middle) < 0.0f)
                normal = -normal;
            const std::uint32_t a = part.addVertex({e0, normal, {0.0f, 0.0f}});
            const std::uint32_t b = part.addVertex({e1, normal, {1.0f, 0.0f}});
            const std::uint32_t c = part.addVertex({tip, normal, {0.5f, 1.0f}});
            part.addTriangle(a, b, c);
        }
    }
    return model;
}
