// Model bytes through the importer with the model loader's flags, then the loader's own
// processing: the per-vertex arrays, the index list and the collision triangles. Only the
// upload to the GPU is left out.
#include "render/ModelFileCheck.h"
#include "render/ModelLoader.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <btBulletCollisionCommon.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The game refuses these bytes before its importer sees them.
    if (modelFileRefusal({reinterpret_cast<const char*>(data), size}))
        return 0;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(data, size, modelImportFlags, VERDAXIS_MODEL_FORMAT);
    if (!scene)
        return 0;
    btTriangleMesh collision;
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        const MeshArrays arrays = extractMeshArrays(mesh);
        // The index list goes to the GPU as it is: an index past the vertices would make the
        // draw read outside the vertex buffers.
        for (const unsigned int index : arrays.indices)
            if (index >= mesh.mNumVertices)
                std::abort();
        addCollisionTriangles(collision, arrays.positions);
    }
    return 0;
}
