#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

// The triangles of one material. Every triangle ends up counter-clockwise seen from the side
// its vertex normals point to, because the game culls back faces.
struct MeshPart {
    std::string material;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t addVertex(const Vertex& vertex);
    // Winds the triangle so that its face normal agrees with the mean of its vertex normals.
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // a, b, c, d go round the quad (either direction); split along a-c.
    void addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    // Replaces the normals of the vertices from `firstVertex` on by the area-weighted normals
    // of the triangles that use them: for surfaces displaced after they were built.
    void smoothNormals(std::uint32_t firstVertex);
};

struct Material {
    std::string name;
    glm::vec4 diffuse{1.0f};
    // A file name the game resolves against "Verdaxis/Models/", or empty.
    std::string diffuseTexture;
};

struct ModelData {
    std::vector<Material> materials;
    // A deque, so the references that part() hands out stay valid as more parts are added.
    std::deque<MeshPart> parts;

    void addMaterial(const std::string& name, const glm::vec4& diffuse, const std::string& texture = "");
    // The part drawing with `material`, created on first use.
    MeshPart& part(const std::string& material);
};
