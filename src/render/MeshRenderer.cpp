#include "render/MeshRenderer.h"

#include "render/KeptUntilExit.h"
#include "render/Light.h"
#include "render/Shader.h"
#include "render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace types {

namespace {

constexpr const char* shadowVertexPath = "Verdaxis/Shader/ShadowShader.vertex";
constexpr const char* shadowFragmentPath = "Verdaxis/Shader/ShadowShader.fragment";

GLuint makeBuffer(GLenum target, const void* data, unsigned int length)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    // Floats and 32-bit indices alike take 4 bytes per element.
    glBufferData(target, static_cast<GLsizeiptr>(length) * 4, data, GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    return buffer;
}

// Declares the bound array buffer as attribute `name`. A name the program lacks gives -1,
// which is passed on as it is: OpenGL rejects it with an invalid-value error that the frame
// loop reports, and the mesh still draws with the attributes that exist.
void declareAttribute(GLuint program, const char* name, GLint components)
{
    const auto location = static_cast<GLuint>(glGetAttribLocation(program, name));
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// glProgramUniform needs OpenGL 4.1 or separate shader objects; without them the ordinary
// call does the same job, because the scene program is current whenever the colour is loaded.
void loadColor(GLuint program, GLint location, const glm::vec4& color)
{
    if (GLEW_VERSION_4_1 || GLEW_ARB_separate_shader_objects)
        glProgramUniform4fv(program, location, 1, glm::value_ptr(color));
    else
        glUniform4fv(location, 1, glm::value_ptr(color));
}

// Meshes of one program share its "model" location, found by whichever draws first.
GLint modelLocationOf(Shader& program)
{
    if (program.modelLocation == -1)
        program.modelLocation = glGetUniformLocation(program.program, "model");
    return program.modelLocation;
}

void drawElements(GLuint vertexArray, unsigned int indexCount)
{
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

}

MeshRenderer::MeshRenderer(const float* positions, unsigned int positionLength, const unsigned int* indices,
                           unsigned int indexLength, const float* normals, unsigned int normalLength,
                           const float* tangents, unsigned int tangentLength, const float* uvs, unsigned int uvLength,
                           Shader* sceneShader, Texture* diffuseTexture, const glm::vec4* diffuseColor,
                           Texture* modelNormalMap)
    : shader(sceneShader)
    , normalMap(modelNormalMap)
{
    // Never released, not even with its mesh: it lives until the end of the process.
    shadowShader = new Shader(shadowVertexPath, shadowFragmentPath, shader->light);
    keepUntilExit(shadowShader);
    color = *diffuseColor;
    colorTexture = diffuseTexture;
    indexCount = indexLength;

    positionBuffer = makeBuffer(GL_ARRAY_BUFFER, positions, positionLength);
    indexBuffer = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, indices, indexLength);
    normalBuffer = makeBuffer(GL_ARRAY_BUFFER, normals, normalLength);
    uvBuffer = makeBuffer(GL_ARRAY_BUFFER, uvs, uvLength);
    // Tangents only matter to normal mapping; without a normal map they are not uploaded.
    if (tangents && normalMap)
        tangentBuffer = makeBuffer(GL_ARRAY_BUFFER, tangents, tangentLength);

    const GLuint program = shader->program;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    declareAttribute(program, "position", 3);
    glBindBuffer(GL_ARRAY_BUFFER, normalBuffer);
    declareAttribute(program, "normal", 3);
    glBindBuffer(GL_ARRAY_BUFFER, uvBuffer);
    declareAttribute(program, "uv", 2);
    if (tangentBuffer != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, tangentBuffer);
        declareAttribute(program, "tangent", 3);
        normalMapLocation = glGetUniformLocation(program, "normalMapTexture");
    }
    vertexColorLocation = glGetUniformLocation(program, "vertexColor");
    if (colorTexture)
        colorTextureLocation = glGetUniformLocation(program, "color_texture");
    // Bound while the vertex array is, so the vertex array records it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    glGenVertexArrays(1, &shadowVertexArray);
    glBindVertexArray(shadowVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    declareAttribute(shadowShader->program, "shadowPosition", 3);
    shadowDepthMvpLocation = glGetUniformLocation(shadowShader->program, "depthMVP");
    depthMvpLocation = glGetUniformLocation(program, "depthMVP");
    shadowMapLocation = glGetUniformLocation(program, "shadowMap");
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    computeDepthMatrices();
}

MeshRenderer::~MeshRenderer()
{
    glDeleteBuffers(1, &uvBuffer);
    glDeleteBuffers(1, &positionBuffer);
    glDeleteBuffers(1, &normalBuffer);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteBuffers(1, &tangentBuffer);
    glDeleteVertexArrays(1, &shadowVertexArray);
    glDeleteVertexArrays(1, &vertexArray);
}

void MeshRenderer::computeDepthMatrices()
{
    // A box of 24 x 24 x 36 around the origin; the near plane lies behind the light's eye
    // point so that nothing between the light and the scene is clipped.
    const glm::mat4 projection = glm::ortho(-12.0f, 12.0f, -12.0f, 12.0f, -12.0f, 24.0f);
    // The light is directional: its direction, taken as a point, is where it looks from.
    const glm::mat4 view = glm::lookAt(shader->light->direction, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    depthMatrix = projection * view;
    const glm::mat4 bias(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f,
                         1.0f);
    depthBiasMatrix = bias * depthMatrix;
}

void MeshRenderer::draw(const glm::mat4& modelMatrix)
{
    glUseProgram(shader->program);
    glUniformMatrix4fv(modelLocationOf(*shader), 1, GL_FALSE, glm::value_ptr(modelMatrix));
    bindTextures();
    glUniformMatrix4fv(depthMvpLocation, 1, GL_FALSE, glm::value_ptr(depthBiasMatrix));
    glUniform1i(shadowMapLocation, 2);
    drawElements(vertexArray, indexCount);
}

void MeshRenderer::bindTextures()
{
    loadColor(shader->program, vertexColorLocation, color);
    if (normalMap) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, normalMap->id);
        glUniform1i(normalMapLocation, 0);
    }
    if (colorTexture) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, colorTexture->id);
        glUniform1i(colorTextureLocation, 1);
    }
}

void MeshRenderer::drawShadow(const glm::mat4& modelMatrix)
{
    if (shadowShader) {
        glUseProgram(shadowShader->program);
        glUniformMatrix4fv(modelLocationOf(*shadowShader), 1, GL_FALSE, glm::value_ptr(modelMatrix));
    }
    // Pushes the shadow casters' depth back so lit surfaces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(4.0f, 0.0f);
    glUniformMatrix4fv(shadowDepthMvpLocation, 1, GL_FALSE, glm::value_ptr(depthMatrix));
    drawElements(shadowVertexArray, indexCount);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}
