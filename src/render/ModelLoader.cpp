#include "render/ModelLoader.h"

#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/Texture.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <btBulletCollisionCommon.h>
#include <glm/vec4.hpp>

#include <iostream>
#include <vector>

namespace {

// Tangents come from the importer, polygons arrive as triangles and the node hierarchy is
// flattened into model-space vertices, so the loader never visits nodes. (0x109)
constexpr unsigned int importFlags = aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_PreTransformVertices;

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
        aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &name) == AI_SUCCESS)
        // Every mesh loads its own copy, and like every texture it lives until the end of the run.
        look.texture = new Texture(textureFolder + name.C_Str());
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
    collisionMesh = new btTriangleMesh();

    Assimp::Importer importer;
    scene = importer.ReadFile(path, importFlags);
    std::cout << path;
    if (!scene) {
        std::cout << ": Failed to load mesh: " << importer.GetErrorString() << " \n" << std::flush;
    } else {
        processMeshes();
        std::cout << ": Import of mesh succeeded. \n" << std::flush;
    }
    scene = nullptr;
}

void ModelLoader::processMeshes()
{
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh& mesh = *scene->mMeshes[m];
        std::vector<float> positions;
        std::vector<float> normals;
        std::vector<float> uvs;
        std::vector<float> tangents;
        std::vector<unsigned int> indices;
        for (unsigned int v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D position = mesh.HasPositions() ? mesh.mVertices[v] : aiVector3D();
            const aiVector3D normal = mesh.HasNormals() ? mesh.mNormals[v] : aiVector3D();
            const aiVector3D uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][v] : aiVector3D();
            const aiVector3D tangent = mesh.HasTangentsAndBitangents() ? mesh.mTangents[v] : aiVector3D();
            positions.insert(positions.end(), {position.x, position.y, position.z});
            normals.insert(normals.end(), {normal.x, normal.y, normal.z});
            uvs.insert(uvs.end(), {uv.x, uv.y});
            tangents.insert(tangents.end(), {tangent.x, tangent.y, tangent.z});
        }
        for (unsigned int f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // Triangulation leaves points and lines alone; they have nothing to fill, and
            // reading three indices from them would run past the face.
            if (face.mNumIndices < 3)
                continue;
            indices.insert(indices.end(), {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
        }
        const MaterialLook look = materialLook(*scene, mesh);

        target->meshes.push_back(new types::MeshRenderer(
            positions.data(), lengthOf(positions), indices.data(), static_cast<unsigned int>(indices.size()),
            normals.data(), lengthOf(normals), tangents.data(), lengthOf(tangents), uvs.data(), lengthOf(uvs),
            target->shader, look.texture, &look.color, target->normalMap));

        // Collision follows the vertex order, not the faces: every three consecutive vertices
        // are one triangle, and a trailing one or two add nothing.
        for (size_t first = 0; first + 2 < mesh.mNumVertices; first += 3) {
            const auto corner = [&](size_t vertex) {
                return btVector3(positions[3 * vertex], positions[3 * vertex + 1], positions[3 * vertex + 2]);
            };
            collisionMesh->addTriangle(corner(first), corner(first + 1), corner(first + 2));
        }
    }
}
