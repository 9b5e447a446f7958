/*
 * Builds the pieces shared by the rendering tests. The scene program's vertex stage applies the
 * camera only when useCamera is 1, and its fragment stage outputs one input chosen by the channel
 * uniform, so a single pixel reveals a colour, normal, uv, tangent, texture or scene uniform.
 * triangle() makes per-vertex data with constant attributes, and mesh() turns such data into a
 * MeshRenderer the caller owns. Programs and textures stay in the fixture's vectors until the test
 * ends.
 */
#include "SceneFixture.h"

#include "render/MeshRenderer.h"
#include "render/Shader.h"
#include "render/Texture.h"

#include <memory>

namespace {

// useCamera is an int uniform that starts at 0, so positions are used as clip coordinates after
// the model matrix unless a test sets it to 1.
const char* sceneVertex = R"(#version 330 core
in vec3 position;
in vec3 normal;
in vec2 uv;
in vec3 tangent;
uniform mat4 model;
uniform mat4 camera;
uniform int useCamera;
out vec3 vertexNormal;
out vec2 vertexUv;
out vec3 vertexTangent;
void main() {
    vertexNormal = normal;
    vertexUv = uv;
    vertexTangent = tangent;
    gl_Position = (useCamera == 1 ? camera : mat4(1.0)) * model * vec4(position, 1.0);
}
)";

// Every uniform is read in some branch, which keeps each one active for location lookups. Channels
// 0 to 6 match the Channel enum, and any other value falls to the last branch.
const char* sceneFragment = R"(#version 330 core
in vec3 vertexNormal;
in vec2 vertexUv;
in vec3 vertexTangent;
uniform vec4 vertexColor;
uniform sampler2D color_texture;
uniform sampler2D normalMapTexture;
uniform sampler2D shadowMap;
uniform mat4 depthMVP;
uniform vec3 viewPos;
uniform vec3 lightPos;
uniform vec3 lightDirection;
uniform vec3 characterPosition;
uniform int channel;
out vec4 fragColor;
void main() {
    if (channel == 0) fragColor = vertexColor;
    else if (channel == 1) fragColor = vec4(vertexNormal, 1.0);
    else if (channel == 2) fragColor = vec4(vertexUv, 0.0, 1.0);
    else if (channel == 3) fragColor = vec4(vertexTangent, 1.0);
    else if (channel == 4) fragColor = texture(color_texture, vertexUv);
    else if (channel == 5) fragColor = texture(normalMapTexture, vertexUv);
    else if (channel == 6) fragColor = vec4(viewPos + lightPos + lightDirection + characterPosition, 1.0) * 0.01;
    else fragColor = texture(shadowMap, vertexUv) + depthMVP[0];
}
)";

}

// Every vertex gets normal (0.2, 0.4, 0.6), tangent (0.8, 0.1, 0.3) and uv (0.25, 0.75), and the
// indices run 0 to n-1. Three corners therefore give 9 position floats, 6 uv floats and indices 0,
// 1, 2.
MeshData triangle(const std::vector<glm::vec3>& corners)
{
    MeshData data;
    for (const glm::vec3& corner : corners) {
        data.positions.insert(data.positions.end(), {corner.x, corner.y, corner.z});
        data.normals.insert(data.normals.end(), {0.2f, 0.4f, 0.6f});
        data.tangents.insert(data.tangents.end(), {0.8f, 0.1f, 0.3f});
        data.uvs.insert(data.uvs.end(), {0.25f, 0.75f});
    }
    for (unsigned int i = 0; i < corners.size(); ++i)
        data.indices.push_back(i);
    return data;
}

// The same light as SceneShadersTest uses.
SceneFixture::SceneFixture()
{
    light.position = {0.0001f, 3.0f, 12.0f};
    light.direction = {0.5f, 2.0f, 2.0f};
}

// Each call rewrites the same two stage files and compiles a new Shader, so two calls give two
// distinct programs. The Shader gets the fixture's light.
Shader* SceneFixture::sceneProgram()
{
    programs.push_back(std::make_unique<Shader>(files.write("scene.vertex", sceneVertex),
                                                files.write("scene.fragment", sceneFragment), &light));
    return programs.back().get();
}

void SceneFixture::show(Shader* program, Channel channel)
{
    // The program must be current before glUniform1i can set its channel.
    glUseProgram(program->program);
    glUniform1i(glGetUniformLocation(program->program, "channel"), channel);
}

// A 2 by 2 image of one colour, written as name.tga and loaded as a texture the fixture owns.
Texture* SceneFixture::solidTexture(const std::string& name, Pixel colour)
{
    const PixelImage image{2, 2, std::vector<Pixel>(4, colour)};
    textures.push_back(std::make_unique<Texture>(files.write(name + ".tga", tgaFile(image, 3, false))));
    return textures.back().get();
}

// Returns a new MeshRenderer for the caller to delete; a Model deletes the meshes it holds. The
// lengths are float counts, not vertex counts. Without tangents a null pointer is passed, while
// the tangent length is still given.
types::MeshRenderer* SceneFixture::mesh(const MeshData& data, Shader* program, Texture* colourTexture,
                                        glm::vec4 colour, Texture* normalMap, bool withTangents)
{
    const auto length = [](const auto& v) { return static_cast<unsigned int>(v.size()); };
    return new types::MeshRenderer(data.positions.data(), length(data.positions), data.indices.data(),
                                   length(data.indices), data.normals.data(), length(data.normals),
                                   withTangents ? data.tangents.data() : nullptr, length(data.tangents),
                                   data.uvs.data(), length(data.uvs), program, colourTexture, &colour, normalMap);
}
