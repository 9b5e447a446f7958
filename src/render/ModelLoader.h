#pragma once

#include <string>

struct aiScene;
class btTriangleMesh;
class Model;

// Imports model files (Wavefront OBJ, COLLADA) into Models, one MeshRenderer per mesh, and
// leaves each file's triangles behind as a collision mesh for the scenery.
class ModelLoader {
public:
    // Appends the file's meshes to `model` in file order. Afterwards collisionMesh holds this
    // file's triangles (none if the import failed); the caller that needs it takes it now,
    // because the next load replaces the pointer without freeing what it pointed to.
    void load(Model* model, const std::string& filePath);

    // Only valid while load runs: the importer owns the scene and frees it at the end.
    const aiScene* scene = nullptr;
    std::string path;
    Model* target = nullptr;
    btTriangleMesh* collisionMesh = nullptr;

private:
    void processMeshes();
};
