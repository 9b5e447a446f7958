#pragma once

#include "Mesh.h"

#include <functional>

// Primitive shapes appended to a part, with normals, texture coordinates whose tangent frame
// is right-handed (so normal maps light from the right side) and outward-facing triangles.

// A box with edges rounded by `radius` (0 gives sharp edges).
void addRoundedBox(MeshPart& part, const glm::vec3& centre, const glm::vec3& halfExtents, float radius,
                   float uvScale);

// A cylinder from `base` along the unit vector `axis`.
void addCylinder(MeshPart& part, const glm::vec3& base, const glm::vec3& axis, float radius, float length,
                 int segments, bool capped, float uvScale);

// A latitude-longitude sphere whose unit directions `shape` maps to positions (the zero vector
// to the shape's centre, which it must surround); normals are computed from the resulting surface. uv = (longitude * uRepeat, latitude * vRepeat), both 0 to 1.
void addSphere(MeshPart& part, int rings, int segments, float uRepeat, float vRepeat,
               const std::function<glm::vec3(const glm::vec3&)>& shape);

// An ellipsoid: addSphere with a plain scale and offset.
void addEllipsoid(MeshPart& part, const glm::vec3& centre, const glm::vec3& radii, int rings, int segments);
