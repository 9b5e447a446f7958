#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class btTriangleMesh;

// The generated model files read back the way the game imports them: positions in the
// importer's vertex order, with triangulation and pre-transformed vertices.
struct ImportedMesh {
    std::string material;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<unsigned int> indices; // three per face
    glm::vec3 diffuse{0.0f};
};

// Every mesh of the file below the build's "Verdaxis/Models/"; fails the current test if it
// cannot be imported.
std::vector<ImportedMesh> importModel(const std::string& relativePath);

// The collision triangles the game makes of the file: one per consecutive vertex triple.
std::unique_ptr<btTriangleMesh> collisionMesh(const std::string& relativePath);
