#pragma once

#include <string>
#include <vector>

struct aiMesh;
struct aiScene;
class btTriangleMesh;
class Model;

// Tangents come from the importer, polygons arrive as triangles and the node hierarchy is
// flattened into model-space vertices, so the loader never visits nodes. (0x109)
inline constexpr unsigned int modelImportFlags = 0x1 | 0x8 | 0x100;

// One imported mesh as the loader hands it to the GPU: per-vertex arrays, three indices per
// face that has at least three.
struct MeshArrays {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<float> tangents;
    std::vector<unsigned int> indices;
};

// The GPU-free part of the import, kept apart so it can be exercised without a context.
MeshArrays extractMeshArrays(const aiMesh& mesh);
// Every three consecutive vertices are one triangle; a trailing one or two add nothing.
void addCollisionTriangles(btTriangleMesh& collision, const std::vector<float>& positions);

// Imports model files (Wavefront OBJ, COLLADA) into Models, one MeshRenderer per mesh, and
// leaves each file's triangles behind as a collision mesh for the scenery. The importer sees
// only files that modelFileRefusal lets through (ModelFileCheck.h).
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
