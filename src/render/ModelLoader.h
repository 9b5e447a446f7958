#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Assimp {
class Importer;
}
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

// A model file checked and imported, before anything of it reaches GL. Either `scene` is set
// (owned by `importer`) or `failure` says why the file did not load.
struct ImportedModel {
    ImportedModel();
    ImportedModel(ImportedModel&&) noexcept;
    ImportedModel& operator=(ImportedModel&&) noexcept;
    ~ImportedModel();

    std::unique_ptr<Assimp::Importer> importer;
    const aiScene* scene = nullptr;
    std::string failure;
};

// Touches neither GL nor the console, so it may run on any thread.
ImportedModel importModelFile(const std::string& path);
// The image files the meshes' materials name, one per mesh that names one, in mesh order.
std::vector<std::string> materialTexturePaths(const aiScene& scene);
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
