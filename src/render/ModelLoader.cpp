#include "render/ModelLoader.h"

#include "render/KeptUntilExit.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/ModelFileCheck.h"
#include "render/Texture.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <btBulletCollisionCommon.h>
#include <glm/vec4.hpp>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Every file the importer opens, the model and an OBJ file's material library alike, is read
// here, checked and handed over from memory: the importer parses exactly the bytes that were
// checked, and a refused file is one it cannot open. (Assimp's file interface is a class
// hierarchy; this is the one place the game derives from it.)
class CheckedModelFiles : public Assimp::DefaultIOSystem {
public:
    Assimp::IOStream* Open(const char* file, const char* mode) override
    {
        if (std::string_view(mode).find_first_of("wa+") != std::string_view::npos)
            return nullptr;
        const std::optional<std::string> bytes = readModelFile(file);
        if (!bytes || modelFileRefusal(*bytes))
            return nullptr;
        auto* copy = new uint8_t[bytes->size()];
        std::memcpy(copy, bytes->data(), bytes->size());
        return new Assimp::MemoryIOStream(copy, bytes->size(), true);
    }
};

static_assert(modelImportFlags == (aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_PreTransformVertices));

// Material texture names are taken relative to this folder, wherever the model file lies.
const std::string textureFolder = "Verdaxis/Models/";

struct MaterialLook {
    glm::vec4 color{0.0f};
    Texture* texture = nullptr;
};

MaterialLook materialLook(const aiScene& scene, const aiMesh& mesh)
{
    MaterialLook look;
    if (!scene.mMaterials || scene.mNumMaterials == 0)
        return look;
    const aiMaterial* material = scene.mMaterials[mesh.mMaterialIndex];
    // A material without a diffuse colour leaves the colour at zero.
    aiColor4D diffuse(0.0f, 0.0f, 0.0f, 0.0f);
    aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &diffuse);
    look.color = {diffuse.r, diffuse.g, diffuse.b, diffuse.a};
    aiString name;
    if (aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE) != 0 &&
        aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &name) == AI_SUCCESS) {
        // Every mesh loads its own copy, and like every texture it lives until the end of the run.
        look.texture = new Texture(textureFolder + name.C_Str());
        keepUntilExit(look.texture);
    }
    return look;
}

unsigned int lengthOf(const std::vector<float>& values)
{
    return static_cast<unsigned int>(values.size());
}

}

void ModelLoader::load(Model* model, const std::string& filePath)
{
    target = model;
    path = filePath;
    // Replaced by the next load without being freed: whoever took it keeps using it.
    collisionMesh = new btTriangleMesh();
    keepUntilExit(collisionMesh);

    // The model file itself is checked here too, so that a refusal can say why.
    if (const std::optional<std::string> bytes = readModelFile(path)) {
        if (const char* refusal = modelFileRefusal(*bytes)) {
            std::cout << path << ": Failed to load mesh: " << refusal << " \n" << std::flush;
            return;
        }
    }
    Assimp::Importer importer;
    importer.SetIOHandler(new CheckedModelFiles);
    scene = importer.ReadFile(path, modelImportFlags);
    if (!scene) {
        std::cout << path << ": Failed to load mesh: " << importer.GetErrorString() << " \n" << std::flush;
    } else {
        // The path goes out with the result, not before the meshes are built: a material
        // texture or a shadow program that fails on the way ends the game with a message of
        // its own, which must start on a line of its own.
        processMeshes();
        std::cout << path << ": Import of mesh succeeded. \n" << std::flush;
    }
    scene = nullptr;
}

MeshArrays extractMeshArrays(const aiMesh& mesh)
{
    MeshArrays arrays;
    for (unsigned int v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D position = mesh.HasPositions() ? mesh.mVertices[v] : aiVector3D();
        const aiVector3D normal = mesh.HasNormals() ? mesh.mNormals[v] : aiVector3D();
        const aiVector3D uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][v] : aiVector3D();
        const aiVector3D tangent = mesh.HasTangentsAndBitangents() ? mesh.mTangents[v] : aiVector3D();
        arrays.positions.insert(arrays.positions.end(), {position.x, position.y, position.z});
        arrays.normals.insert(arrays.normals.end(), {normal.x, normal.y, normal.z});
        arrays.uvs.insert(arrays.uvs.end(), {uv.x, uv.y});
        arrays.tangents.insert(arrays.tangents.end(), {tangent.x, tangent.y, tangent.z});
    }
    for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // Triangulation leaves points and lines alone; they have nothing to fill, and
        // reading three indices from them would run past the face.
        if (face.mNumIndices < 3)
            continue;
        arrays.indices.insert(arrays.indices.end(), {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
    }
    return arrays;
}

void addCollisionTriangles(btTriangleMesh& collision, const std::vector<float>& positions)
{
    const auto corner = [&](size_t vertex) {
        return btVector3(positions[3 * vertex], positions[3 * vertex + 1], positions[3 * vertex + 2]);
    };
    const size_t vertexCount = positions.size() / 3;
    for (size_t first = 0; first + 2 < vertexCount; first += 3)
        collision.addTriangle(corner(first), corner(first + 1), corner(first + 2));
}

void ModelLoader::processMeshes()
{
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        MeshArrays arrays = extractMeshArrays(mesh);
        const MaterialLook look = materialLook(*scene, mesh);

        target->meshes.push_back(new types::MeshRenderer(
            arrays.positions.data(), lengthOf(arrays.positions), arrays.indices.data(),
            static_cast<unsigned int>(arrays.indices.size()), arrays.normals.data(), lengthOf(arrays.normals),
            arrays.tangents.data(), lengthOf(arrays.tangents), arrays.uvs.data(), lengthOf(arrays.uvs),
            target->shader, look.texture, &look.color, target->normalMap));

        // Collision follows the vertex order, not the faces.
        addCollisionTriangles(*collisionMesh, arrays.positions);
    }
}
