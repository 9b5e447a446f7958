/*
 * Loads model files through Assimp with triangulation and pre-transformed vertices, and copies
 * each mesh's material name, diffuse colour, positions, normals and triangle indices into plain
 * vectors. collisionMesh builds a Bullet triangle mesh from those positions. The copy is made
 * while the importer lives, because the scene it returns belongs to the importer and is freed with
 * it when importModel returns.
 */
#include "support/GeneratedMeshes.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

std::vector<ImportedMesh> importModel(const std::string& relativePath)
{
    const std::string path = "Verdaxis/Models/" + relativePath;
    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFile(path, aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_PreTransformVertices);
    std::vector<ImportedMesh> meshes;
    if (scene == nullptr) {
        // ADD_FAILURE is non-fatal, so the caller gets an empty vector and the test carries on,
        // marked failed.
        ADD_FAILURE() << path << ": " << importer.GetErrorString();
        return meshes;
    }
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* source = scene->mMeshes[m];
        ImportedMesh mesh;
        const aiMaterial* material = scene->mMaterials[source->mMaterialIndex];
        aiString name;
        material->Get(AI_MATKEY_NAME, name);
        mesh.material = name.C_Str();
        aiColor4D diffuse(0, 0, 0, 0);
        // When the material has no diffuse colour, the call leaves the zero it was given.
        aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &diffuse);
        mesh.diffuse = {diffuse.r, diffuse.g, diffuse.b};
        for (unsigned int v = 0; v < source->mNumVertices; ++v) {
            mesh.positions.emplace_back(source->mVertices[v].x, source->mVertices[v].y, source->mVertices[v].z);
            // Normals are either absent or one per position, in the same order.
            if (source->HasNormals())
                mesh.normals.emplace_back(source->mNormals[v].x, source->mNormals[v].y, source->mNormals[v].z);
        }
        for (unsigned int f = 0; f < source->mNumFaces; ++f) {
            const aiFace& face = source->mFaces[f];
            // Faces that are not triangles, such as points or lines, stay out of the indices.
            if (face.mNumIndices == 3)
                mesh.indices.insert(mesh.indices.end(), {face.mIndices[0], face.mIndices[1], face.mIndices[2]});
        }
        meshes.push_back(std::move(mesh));
    }
    return meshes;
}

std::unique_ptr<btTriangleMesh> collisionMesh(const std::string& relativePath)
{
    auto triangles = std::make_unique<btTriangleMesh>();
    for (const ImportedMesh& mesh : importModel(relativePath)) {
        // Indices are not used: positions are taken three at a time in order, and one or two left
        // at the end make no triangle, so six, seven or eight positions all give two triangles.
        for (std::size_t v = 0; v + 2 < mesh.positions.size(); v += 3) {
            const glm::vec3& a = mesh.positions[v];
            const glm::vec3& b = mesh.positions[v + 1];
            const glm::vec3& c = mesh.positions[v + 2];
            triangles->addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z));
        }
    }
    return triangles;
}
