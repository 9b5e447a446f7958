/*
 * Builds indexed triangle lists, one per material. addVertex appends a vertex and returns its
 * index, addTriangle and addQuad append index triples wound by the vertex normals already stored,
 * and smoothNormals later recomputes those normals from the triangles. So normals must be set
 * before triangles are added. ModelData keeps the material list and finds or creates the part
 * drawing each material.
 */
#include "Mesh.h"

#include <map>
#include <tuple>

namespace {

// Only positions equal in all three components share a smoothing sum; a copy off by rounding gets
// its own.
std::tuple<float, float, float> key(const glm::vec3& position)
{
    return {position.x, position.y, position.z};
}

} // namespace

std::uint32_t MeshPart::addVertex(const Vertex& vertex)
{
    vertices.push_back(vertex);
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void MeshPart::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const Vertex& va = vertices[a];
    const Vertex& vb = vertices[b];
    const Vertex& vc = vertices[c];
    // The threshold applies to the squared length (twice the area), so triangles below an area of
    // about 5e-8 are dropped.
    const glm::vec3 faceNormal = glm::cross(vb.position - va.position, vc.position - va.position);
    // Slivers of zero area (the poles of a latitude grid) would only give the importer
    // degenerate faces to complain about.
    if (glm::dot(faceNormal, faceNormal) < 1e-14f)
        return;
    const glm::vec3 meanNormal = va.normal + vb.normal + vc.normal;
    // A face normal against the summed vertex normals swaps b and c, turning the triangle to face
    // the same way.
    if (glm::dot(faceNormal, meanNormal) < 0.0f) {
        indices.insert(indices.end(), {a, c, b});
        return;
    }
    indices.insert(indices.end(), {a, b, c});
}

void MeshPart::addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // Each half is wound and checked for zero area on its own, so one half of a quad can be
    // dropped alone.
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void MeshPart::smoothNormals(std::uint32_t firstVertex)
{
    // Vertices at one position share the sum, so seams of the texture mapping stay invisible.
    std::map<std::tuple<float, float, float>, glm::vec3> sums;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t corner[3] = {indices[i], indices[i + 1], indices[i + 2]};
        // Triangles touching earlier vertices add nothing, so a new vertex sharing a position with
        // old geometry is smoothed only by new triangles.
        if (corner[0] < firstVertex || corner[1] < firstVertex || corner[2] < firstVertex)
            continue;
        // The cross product's length is twice the area, which weights the sum.
        const glm::vec3 faceNormal = glm::cross(vertices[corner[1]].position - vertices[corner[0]].position,
                                                vertices[corner[2]].position - vertices[corner[0]].position);
        for (const std::uint32_t v : corner)
            sums[key(vertices[v].position)] += faceNormal;
    }
    for (std::size_t v = firstVertex; v < vertices.size(); ++v) {
        const glm::vec3 sum = sums[key(vertices[v].position)];
        // A position with no triangles, or whose face normals cancel, keeps its previous normal.
        if (glm::dot(sum, sum) > 0.0f)
            vertices[v].normal = glm::normalize(sum);
    }
}

void ModelData::addMaterial(const std::string& name, const glm::vec4& diffuse, const std::string& texture)
{
    materials.push_back({name, diffuse, texture});
}

MeshPart& ModelData::part(const std::string& material)
{
    for (MeshPart& existing : parts) {
        if (existing.material == material)
            return existing;
    }
    // A missing material adds an empty part at the back.
    parts.push_back({material, {}, {}});
    return parts.back();
}
