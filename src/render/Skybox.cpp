/*
 * Builds the sky cube's vertex array and cube map when constructed and draws it with the game
 * state's sky program. Both free functions read gameState.skybox, so it must be set before either
 * is called. drawSkybox renders with the matrix already in the program and only then loads the
 * camera's current one; loadSkyboxCamera loads it without drawing.
 */
#include "render/Skybox.h"

#include "app/GameState.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "world/Camera.h"

#include <glm/gtc/type_ptr.hpp>

#include <iostream>

namespace {

// 12 triangles, each wound counter-clockwise as seen from inside, so back-face culling keeps
// them for an eye at the centre.
constexpr float cubeVertices[36 * 3] = {
    -1, 1,  -1, -1, -1, -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,  -1, // z = -1
    -1, -1, 1,  -1, -1, -1, -1, 1,  -1, -1, 1,  -1, -1, 1,  1,  -1, -1, 1,  // x = -1
    1,  -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, 1,  -1, -1, // x = +1
    -1, -1, 1,  -1, 1,  1,  1,  1,  1,  1,  1,  1,  1,  -1, 1,  -1, -1, 1,  // z = +1
    -1, 1,  -1, 1,  1,  -1, 1,  1,  1,  1,  1,  1,  -1, 1,  1,  -1, 1,  -1, // y = +1
    -1, -1, -1, -1, -1, 1,  1,  -1, -1, 1,  -1, -1, -1, -1, 1,  1,  -1, 1,  // y = -1
};
// 36 vertices of 3 floats at 4 bytes each is 432 bytes, the size glBufferData uploads.
static_assert(sizeof(cubeVertices) == 432);

}

// The sky program comes from the game state, so it must exist before any Skybox is built; its
// "camera" location is queried at the end.
Skybox::Skybox(const std::string& folder, const std::array<std::string, 6>& faceFiles)
    : shader(gameState.skyboxShader)
{
    for (size_t face = 0; face < facePaths.size(); ++face)
        facePaths[face] = folder + faceFiles[face];
    std::cout << facePaths[0] << "\n" << std::flush;

    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(cubeVertices), cubeVertices, GL_STATIC_DRAW);
    // The sky program fixes its position input at location 0.
    glEnableVertexAttribArray(0);
    // A stride of 3 floats and offset 0 match the tightly packed positions in cubeVertices.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);

    // If any face fails to decode, loadCubeMap ends the process.
    cubeMap = loadCubeMap(facePaths);
    cameraLocation = glGetUniformLocation(shader->program, "camera");
}

Skybox::~Skybox()
{
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &vertexBuffer);
    if (cubeMap != 0) {
        glDeleteTextures(1, &cubeMap);
        cubeMap = 0;
    }
}

namespace {

void loadSkyMatrix(const Skybox& sky)
{
    // glUniformMatrix4fv writes into the program in use, which is why both callers call
    // glUseProgram first.
    glUniformMatrix4fv(sky.cameraLocation, 1, GL_FALSE, glm::value_ptr(gameState.camera->getSkyboxMatrix()));
}

}

void loadSkyboxCamera()
{
    const Skybox& sky = *gameState.skybox;
    glUseProgram(sky.shader->program);
    loadSkyMatrix(sky);
}

void drawSkybox()
{
    const Skybox& sky = *gameState.skybox;
    // With depth writes off, the sky leaves the depth buffer untouched, so anything drawn later
    // covers it. Depth writes are turned back on after the draw.
    glDepthMask(GL_FALSE);
    glUseProgram(sky.shader->program);
    glBindVertexArray(sky.vertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky.cubeMap);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // Loaded after the draw on purpose: the frame's second call shows this matrix.
    loadSkyMatrix(sky);
}
