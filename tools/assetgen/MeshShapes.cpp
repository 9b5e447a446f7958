/*
 * Appends primitive shapes to a MeshPart. Each function notes the index of its first new vertex,
 * lays out a grid or ring of vertices, then joins them with addQuad or addTriangle, so winding
 * comes from the normals given here. addRoundedBox builds one grid per face direction, projected
 * onto a rounded box. addCylinder builds a side strip and optional fan caps. addSphere maps a
 * latitude-longitude grid through a shape function and then smooths its normals.
 */
#include "MeshShapes.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace {

// Coordinates along one axis of a rounded box: two steps round each edge (the edges are a few
// pixels wide on screen, and every vertex is transformed twice a frame) and `inner` steps
// across the flat middle.
std::vector<float> boxCoordinates(float half, float radius)
{
    // Points on the sharp box, later pushed onto the rounded one. With half 0.5 and radius 0.1:
    // flat 0.4, edge points -0.5 and -0.4707, inner = ceil(1.6) = 2 giving -0.4, 0, 0.4, then
    // 0.4707 and 0.5, seven in all.
    const float flat = half - radius;
    std::vector<float> coordinates;
    if (radius > 0.0f) {
        for (const float angle : {90.0f, 45.0f})
            coordinates.push_back(-flat - radius * std::sin(glm::radians(angle)));
    }
    // Keeps the flat spacing at most 0.5 and gives at least one step.
    const int inner = std::max(1, static_cast<int>(std::ceil(2.0f * flat / 0.5f)));
    for (int i = 0; i <= inner; ++i)
        coordinates.push_back(-flat + 2.0f * flat * static_cast<float>(i) / static_cast<float>(inner));
    if (radius > 0.0f) {
        for (const float angle : {45.0f, 90.0f})
            coordinates.push_back(flat + radius * std::sin(glm::radians(angle)));
    }
    return coordinates;
}

// Two unit vectors completing `axis` to a right-handed frame (first x second = axis).
void perpendiculars(const glm::vec3& axis, glm::vec3& first, glm::vec3& second)
{
    // The helper is swapped when the axis is near vertical, so the cross product never nears zero;
    // the axis must be a unit vector.
    const glm::vec3 helper = std::fabs(axis.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    first = glm::normalize(glm::cross(helper, axis));
    second = glm::cross(axis, first);
}

} // namespace

void addRoundedBox(MeshPart& part, const glm::vec3& centre, const glm::vec3& halfExtents, float radius,
                   float uvScale)
{
    // Clamping a point on the sharp box into this inner box gives its nearest inner point; the
    // offset from there is the rounded surface's normal.
    const glm::vec3 flat = halfExtents - glm::vec3(radius);
    for (int axis = 0; axis < 3; ++axis) {
        // The cyclic choice keeps (axis, u, v) right-handed for both sides.
        const int axisU = (axis + 1) % 3;
        const int axisV = (axis + 2) % 3;
        const std::vector<float> alongU = boxCoordinates(halfExtents[axisU], radius);
        const std::vector<float> alongV = boxCoordinates(halfExtents[axisV], radius);
        for (const float side : {-1.0f, 1.0f}) {
            glm::vec3 faceNormal(0.0f);
            faceNormal[axis] = side;
            glm::vec3 tangent(0.0f);
            tangent[axisU] = 1.0f;
            const glm::vec3 bitangent = glm::cross(faceNormal, tangent);
            const std::uint32_t first = static_cast<std::uint32_t>(part.vertices.size());
            for (const float u : alongU) {
                for (const float v : alongV) {
                    glm::vec3 onBox(0.0f);
                    onBox[axis] = side * halfExtents[axis];
                    onBox[axisU] = u;
                    onBox[axisV] = v;
                    // At a grid border coordinate ±half the offset is diagonal, so the border
                    // normals point 45 degrees between two faces.
                    const glm::vec3 inner = glm::clamp(onBox, -flat, flat);
                    // With radius 0 the clamp returns the point itself and the offset is zero, so
                    // the face normal is used instead.
                    const glm::vec3 normal = radius > 0.0f ? glm::normalize(onBox - inner) : faceNormal;
                    const glm::vec3 position = radius > 0.0f ? inner + normal * radius : onBox;
                    part.addVertex({centre + position, normal,
                                    glm::vec2(glm::dot(onBox, tangent), glm::dot(onBox, bitangent)) * uvScale});
                }
            }
            const std::uint32_t rowLength = static_cast<std::uint32_t>(alongV.size());
            for (std::uint32_t i = 0; i + 1 < alongU.size(); ++i) {
                for (std::uint32_t j = 0; j + 1 < rowLength; ++j) {
                    const std::uint32_t a = first + i * rowLength + j;
                    // Neighbouring u columns lie rowLength vertices apart; addTriangle fixes the
                    // winding for either side.
                    part.addQuad(a, a + rowLength, a + rowLength + 1, a + 1);
                }
            }
        }
    }
}

void addCylinder(MeshPart& part, const glm::vec3& base, const glm::vec3& axis, float radius, float length,
                 int segments, bool capped, float uvScale)
{
    glm::vec3 first;
    glm::vec3 second;
    perpendiculars(axis, first, second);
    const std::uint32_t sideStart = static_cast<std::uint32_t>(part.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        // The modulo gives the last column the first one's exact angle, while u keeps growing to
        // the full circumference, so the seam duplicates vertices instead of wrapping the texture
        // back.
        const float angle = glm::two_pi<float>() * static_cast<float>(s % segments) / static_cast<float>(segments);
        // u is arc length, matching height along the axis, so uvScale sets the same density both
        // ways; segments must be positive.
        const float u = glm::two_pi<float>() * radius * static_cast<float>(s) / static_cast<float>(segments);
        const glm::vec3 normal = first * std::cos(angle) + second * std::sin(angle);
        // Column s stores its bottom vertex at sideStart + 2s and its top at the next index.
        for (const float height : {0.0f, length}) {
            part.addVertex({base + axis * height + normal * radius, normal, glm::vec2(u, height) * uvScale});
        }
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = sideStart + 2 * s;
        part.addQuad(a, a + 2, a + 3, a + 1);
    }
    if (!capped)
        return;
    for (const float end : {0.0f, 1.0f}) {
        const glm::vec3 normal = end > 0.0f ? axis : -axis;
        const glm::vec3 centre = base + axis * (length * end);
        // Taking the cross with the cap's own normal keeps the cap's planar uv frame right-handed
        // on both ends.
        const glm::vec3 bitangent = glm::cross(normal, first);
        const std::uint32_t middle = part.addVertex({centre, normal, glm::vec2(0.0f)});
        // The rim repeats the side's edge points with the cap normal, giving a hard edge rather
        // than a shared normal.
        const std::uint32_t rim = static_cast<std::uint32_t>(part.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            const float angle = glm::two_pi<float>() * static_cast<float>(s % segments) / static_cast<float>(segments);
            const glm::vec3 offset = (first * std::cos(angle) + second * std::sin(angle)) * radius;
            part.addVertex({centre + offset, normal,
                            glm::vec2(glm::dot(offset, first), glm::dot(offset, bitangent)) * uvScale});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
            part.addTriangle(middle, rim + s, rim + s + 1);
    }
}

void addSphere(MeshPart& part, int rings, int segments, float uRepeat, float vRepeat,
               const std::function<glm::vec3(const glm::vec3&)>& shape)
{
    const std::uint32_t first = static_cast<std::uint32_t>(part.vertices.size());
    // The shape's centre gives each vertex a provisional outward normal used only for winding.
    const glm::vec3 centre = shape(glm::vec3(0.0f));
    for (int r = 0; r <= rings; ++r) {
        // Row 0 has latitude 0, direction +Y; the last row is the -Y pole. Every vertex of a pole
        // row lands on one point, so one triangle of each polar quad has zero area and is dropped.
        const float latitude = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            // The seam column repeats the first one's direction exactly, so both copies land
            // on one position and share a smoothed normal.
            const float longitude =
                glm::two_pi<float>() * static_cast<float>(s % segments) / static_cast<float>(segments);
            const glm::vec3 direction(std::sin(latitude) * std::cos(longitude), std::cos(latitude),
                                      std::sin(latitude) * std::sin(longitude));
            // The longitude runs east and the latitude south: with the outward normal this
            // makes the tangent frame right-handed.
            const glm::vec2 uv(static_cast<float>(s) / static_cast<float>(segments) * uRepeat,
                               static_cast<float>(r) / static_cast<float>(rings) * vRepeat);
            // Until the surface normals are computed, the direction away from the shape's
            // centre serves to wind the triangles outwards.
            part.addVertex({shape(direction), shape(direction) - centre, uv});
        }
    }
    // Each row has segments + 1 vertices because the seam column is duplicated.
    const std::uint32_t rowLength = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = first + r * rowLength + s;
            part.addQuad(a, a + 1, a + rowLength + 1, a + rowLength);
        }
    }
    // Only this sphere's triangles feed the new normals; pole and seam copies share a position and
    // get one normal.
    part.smoothNormals(first);
}

void addEllipsoid(MeshPart& part, const glm::vec3& centre, const glm::vec3& radii, int rings, int segments)
{
    // The zero direction maps to the centre, as addSphere needs; directions scale component by
    // component.
    addSphere(part, rings, segments, 1.0f, 1.0f,
              [&](const glm::vec3& direction) { return centre + direction * radii; });
}
