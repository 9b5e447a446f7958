#pragma once

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

class Shader;
class Texture;

namespace types {

// The GPU copy of one triangle mesh: one tightly packed float buffer per attribute, 32-bit
// indices, a vertex array for the scene program and one for the mesh's own shadow program.
// Everything is uploaded once at construction and never changes. The textures and the scene
// program belong to others; the buffers and vertex arrays belong to the mesh.
class MeshRenderer {
public:
    MeshRenderer(const float* positions, unsigned int positionLength, const unsigned int* indices,
                 unsigned int indexLength, const float* normals, unsigned int normalLength, const float* tangents,
                 unsigned int tangentLength, const float* uvs, unsigned int uvLength, Shader* sceneShader,
                 Texture* diffuseTexture, const glm::vec4* diffuseColor, Texture* modelNormalMap);
    ~MeshRenderer();
    MeshRenderer(const MeshRenderer&) = delete;
    MeshRenderer& operator=(const MeshRenderer&) = delete;

    // The light's orthographic view of the scene; the light never moves, so this runs once.
    void computeDepthMatrices();
    // Draws into the bound framebuffer with the scene program. The camera and light uniforms
    // are the owning model's business.
    void draw(const glm::mat4& modelMatrix);
    // The colour and texture part of draw.
    void bindTextures();
    // Draws depth only, into the bound shadow framebuffer, with the mesh's own program.
    void drawShadow(const glm::mat4& modelMatrix);

    glm::mat4 depthMatrix{1.0f};
    // Maps into the shadow map's texture space [0, 1]; what the scene program gets as "depthMVP".
    glm::mat4 depthBiasMatrix{1.0f};
    Shader* shader = nullptr;
    // Built per mesh and deliberately never released: it lives until the process ends.
    Shader* shadowShader = nullptr;
    GLuint positionBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint normalBuffer = 0;
    GLuint uvBuffer = 0;
    GLuint vertexArray = 0;
    GLuint shadowVertexArray = 0;
    // 0 unless the mesh came with tangents and its model has a normal map.
    GLuint tangentBuffer = 0;
    GLint colorTextureLocation = -1;
    GLint vertexColorLocation = -1;
    GLint normalMapLocation = -1;
    GLint depthMvpLocation = -1;
    GLint shadowMapLocation = -1;
    GLint shadowDepthMvpLocation = -1;
    unsigned int indexCount = 0;
    Texture* normalMap = nullptr;
    Texture* colorTexture = nullptr;
    glm::vec4 color{0.0f};
};

}
