/*
 * Draws a model's meshes in the scene and shadow passes and feeds camera and light values to its
 * program. The constructor looks up the uniform locations once, and loadUniforms writes them into
 * whichever program is current. draw relies on its meshes having made the program current, while
 * loadSceneUniforms selects it itself. The model deletes its meshes when destroyed.
 */
#include "render/Model.h"

#include "app/GameState.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/Shader.h"
#include "world/Camera.h"

#include <glm/gtc/type_ptr.hpp>

Model::Model(Shader* program, Texture* modelNormalMap)
    : shader(program)
    , camera(gameState.camera)
    , normalMap(modelNormalMap)
{
    // A name the program lacks yields -1, and OpenGL ignores uniform calls made at location -1.
    cameraLocation = glGetUniformLocation(shader->program, "camera");
    viewPosLocation = glGetUniformLocation(shader->program, "viewPos");
    lightPosLocation = glGetUniformLocation(shader->program, "lightPos");
    lightDirectionLocation = glGetUniformLocation(shader->program, "lightDirection");
    characterPositionLocation = glGetUniformLocation(shader->program, "characterPosition");
}

Model::~Model()
{
    for (types::MeshRenderer* mesh : meshes)
        delete mesh;
    meshes.clear();
}

void Model::draw(const glm::mat4& modelMatrix)
{
    if (!visible)
        return;
    // Meshes go first, so that the program is current before any uniform is written.
    drawMeshes(modelMatrix);
    applySceneUniforms();
}

void Model::drawMeshes(const glm::mat4& modelMatrix)
{
    for (types::MeshRenderer* mesh : meshes)
        mesh->draw(modelMatrix);
}

void Model::applySceneUniforms()
{
    // Without meshes nothing made this model's program current; the values would land in
    // whatever program another object left behind.
    if (meshes.empty())
        return;
    loadUniforms();
}

void Model::loadSceneUniforms()
{
    // shader->program is read here, so a null program must stop the call first.
    if (meshes.empty() || !shader)
        return;
    glUseProgram(shader->program);
    loadUniforms();
}

void Model::loadUniforms()
{
    // A null camera skips only the camera values; the light values are still written.
    if (camera) {
        glUniformMatrix4fv(cameraLocation, 1, GL_FALSE, glm::value_ptr(camera->getViewProjectionMatrix()));
        glUniform3f(viewPosLocation, camera->position.x, camera->position.y, camera->position.z);
        glUniform3f(characterPositionLocation, camera->characterPosition.x, camera->characterPosition.y,
                    camera->characterPosition.z);
    }
    if (shader) {
        const Light& light = *shader->light;
        glUniform3f(lightPosLocation, light.position.x, light.position.y, light.position.z);
        glUniform3f(lightDirectionLocation, light.direction.x, light.direction.y, light.direction.z);
    }
}

void Model::drawShadow(const glm::mat4& modelMatrix)
{
    if (!visible)
        return;
    for (types::MeshRenderer* mesh : meshes)
        mesh->drawShadow(modelMatrix);
}
