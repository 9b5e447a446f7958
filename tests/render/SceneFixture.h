#pragma once

#include "render/Light.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace types {
class MeshRenderer;
}

// A triangle's worth of vertex data; every vertex carries the same normal, uv and tangent so
// that each shows up unchanged in a pixel.
struct MeshData {
    std::vector<float> positions;
    std::vector<unsigned int> indices;
    std::vector<float> normals;
    std::vector<float> tangents;
    std::vector<float> uvs;
};
MeshData triangle(const std::vector<glm::vec3>& corners);

// Things the rendering tests share: the game's light, a scene program that can show each of
// its inputs in turn ("channel"), and solid-colour textures.
class SceneFixture : public GlTest {
protected:
    SceneFixture();

    // The debug view of the scene program: what the fragment shows.
    enum Channel { ShowColor, ShowNormal, ShowUv, ShowTangent, ShowColorTexture, ShowNormalMap, ShowSceneUniforms };
    Shader* sceneProgram();
    void show(Shader* program, Channel channel);
    Texture* solidTexture(const std::string& name, Pixel colour);
    types::MeshRenderer* mesh(const MeshData& data, Shader* program, Texture* colourTexture, glm::vec4 colour,
                              Texture* normalMap, bool withTangents = true);

    TempDir files;
    Light light;
    // Owned here so they outlive every object a test builds from them.
    std::vector<std::unique_ptr<Shader>> programs;
    std::vector<std::unique_ptr<Texture>> textures;
};
