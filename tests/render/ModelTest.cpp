/*
 * Tests for Model, which groups the meshes of one model under a shared shader. The constructor
 * takes gameState.camera and looks up the scene uniform locations. drawMeshes draws every mesh
 * with one model matrix, and applySceneUniforms then writes the camera, view, player and light
 * values into whichever program is current. Because those uniforms are written after the draw, a
 * program's first frame uses whatever it held before. drawShadow is skipped for invisible models,
 * and deleting a Model deletes its meshes but leaves the program and textures alone.
 */
#include "render/Model.h"

#include "SceneFixture.h"
#include "app/GameState.h"
#include "render/MeshRenderer.h"
#include "support/OffscreenTarget.h"
#include "world/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <memory>

namespace {

// Side of the square offscreen target, in pixels.
constexpr int targetSize = 64;
const glm::mat4 identity(1.0f);

// Reads a matrix uniform back from a program. The result starts at -1 in every element, so a read
// that fails cannot pass for zero or the identity.
glm::mat4 uniformMatrix(GLuint program, const char* name)
{
    glm::mat4 value(-1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), glm::value_ptr(value));
    return value;
}

// Same as uniformMatrix, for a vec3 uniform.
glm::vec3 uniformVec3(GLuint program, const char* name)
{
    glm::vec3 value(-1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), glm::value_ptr(value));
    return value;
}

class ModelTest : public SceneFixture {
protected:
    // Gives every camera field a distinct non-zero value so each uploaded uniform can be told
    // apart, and points gameState.camera at this camera for the Model constructor.
    void SetUp() override
    {
        SceneFixture::SetUp();
        camera.position = {1.0f, 2.0f, 3.0f};
        camera.characterPosition = {1.0f, 0.5f, 0.0f};
        camera.yaw = 30.0f;
        camera.pitch = 10.0f;
        camera.aspectRatio = 1.0f;
        gameState.camera = &camera;
    }

    // Two meshes side by side: left and right of the centre.
    std::unique_ptr<Model> twoMeshModel(Shader* program)
    {
        // The scene program applies its camera only when useCamera is 1, so these corners are clip
        // coordinates: a red triangle at x from -0.9 to -0.1 and a blue one at x from 0.1 to 0.9,
        // both spanning y from -0.5 to 0.5.
        auto model = std::make_unique<Model>(program, nullptr);
        model->meshes.push_back(
            mesh(triangle({{-0.9f, -0.5f, 0.0f}, {-0.1f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}}), program, nullptr,
                 {1, 0, 0, 1}, nullptr));
        model->meshes.push_back(mesh(triangle({{0.1f, -0.5f, 0.0f}, {0.9f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}}),
                                     program, nullptr, {0, 0, 1, 1}, nullptr));
        return model;
    }

    Camera camera;
};

// The five locations must all be found (not -1), which requires each uniform to be used by the
// scene program.
TEST_F(ModelTest, TakesTheGameCameraAndLooksUpTheSceneUniforms)
{
    Shader* program = sceneProgram();
    const Model model(program, nullptr);
    EXPECT_EQ(model.camera, &camera);
    EXPECT_EQ(model.shader, program);
    EXPECT_TRUE(model.visible);
    EXPECT_TRUE(model.meshes.empty());
    for (const GLint location : {model.cameraLocation, model.viewPosLocation, model.lightPosLocation,
                                 model.lightDirectionLocation, model.characterPositionLocation})
        EXPECT_NE(location, -1);
}

// Raising both triangles by 0.4 moves them to y from -0.1 to 0.9. The two mesh colours show that
// each mesh got the translated model matrix.
TEST_F(ModelTest, DrawsEveryMeshWithTheSameModelMatrix)
{
    Shader* program = sceneProgram();
    const std::unique_ptr<Model> model = twoMeshModel(program);
    const OffscreenTarget target(targetSize);
    show(program, ShowColor);

    model->drawMeshes(glm::translate(identity, glm::vec3(0.0f, 0.4f, 0.0f)));

    // Both triangles moved up: their old bottoms are empty, their new tops are drawn.
    EXPECT_EQ(target.pixel(16, 20), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(target.pixel(48, 20), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(target.pixel(16, 40), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(target.pixel(48, 40), (Pixel{0, 0, 255, 255}));
}

TEST_F(ModelTest, SceneUniformsGoToTheProgramTheDrawLeftCurrent)
{
    Shader* program = sceneProgram();
    const std::unique_ptr<Model> model = twoMeshModel(program);
    const OffscreenTarget target(targetSize);
    // With no program current, only drawMeshes can make one current, and applySceneUniforms must
    // write to that one.
    glUseProgram(0);

    model->drawMeshes(identity);
    model->applySceneUniforms();

    const GLuint p = program->program;
    // The camera uniform holds the view-projection matrix, not separate view and projection
    // matrices.
    EXPECT_EQ(uniformMatrix(p, "camera"), camera.getViewProjectionMatrix());
    EXPECT_EQ(uniformVec3(p, "viewPos"), camera.position);
    EXPECT_EQ(uniformVec3(p, "characterPosition"), camera.characterPosition);
    EXPECT_EQ(uniformVec3(p, "lightPos"), light.position);
    EXPECT_EQ(uniformVec3(p, "lightDirection"), light.direction);
}

// Turning useCamera on makes the camera uniform matter. On the first draw it still holds its
// initial zero matrix, which collapses every vertex to one point, so nothing shows until the
// second draw uses the uploaded camera.
TEST_F(ModelTest, FirstModelDrawnWithAProgramShowsOnlyFromItsSecondDraw)
{
    Shader* program = sceneProgram();
    const std::unique_ptr<Model> model = twoMeshModel(program);
    // Looking straight down -z from z = 2 at triangles on the z = 0 plane.
    camera = Camera{};
    camera.position = {0.0f, 0.0f, 2.0f};
    camera.aspectRatio = 1.0f;
    const OffscreenTarget target(targetSize);
    show(program, ShowColor);
    glUniform1i(glGetUniformLocation(program->program, "useCamera"), 1);

    model->drawMeshes(identity);
    model->applySceneUniforms();
    EXPECT_EQ(target.pixel(16, 32), (Pixel{0, 0, 0, 255})) << "drawn with the program's initial zero camera";

    model->drawMeshes(identity);
    model->applySceneUniforms();
    EXPECT_EQ(target.pixel(16, 32), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(target.pixel(48, 32), (Pixel{0, 0, 255, 255}));
}

// drawShadow with visible false writes no depth, while drawMeshes draws the model anyway. Only
// after visible is set back does the shadow pass write depth.
TEST_F(ModelTest, ShadowDrawHonoursVisibilityButTheSceneDrawLeavesThatToTheCaller)
{
    Shader* program = sceneProgram();
    const std::unique_ptr<Model> model = twoMeshModel(program);
    const OffscreenTarget target(targetSize);
    glEnable(GL_DEPTH_TEST);
    // With the light's matrix the triangles land elsewhere; what matters is whether any
    // depth is written at all.
    const auto anyDepthWritten = [&] {
        // Samples every fourth pixel. Any depth below 1.0 counts as written, which treats 1.0 as
        // the cleared depth.
        for (int y = 0; y < targetSize; y += 4)
            for (int x = 0; x < targetSize; x += 4)
                if (target.depth(x, y) < 1.0f)
                    return true;
        return false;
    };
    const glm::mat4 bigger = glm::scale(identity, glm::vec3(10.0f));

    model->visible = false;
    model->drawShadow(bigger);
    EXPECT_FALSE(anyDepthWritten());
    show(program, ShowColor);
    model->drawMeshes(identity);
    EXPECT_EQ(target.pixel(16, 32), (Pixel{255, 0, 0, 255}));

    target.clear();
    model->visible = true;
    model->drawShadow(bigger);
    EXPECT_TRUE(anyDepthWritten());
    glDisable(GL_DEPTH_TEST);
}

// A Model with no meshes must not touch GL state. The other program stays current, its camera and
// lightPos remain at their initial zeros, and the target stays black.
TEST_F(ModelTest, ModelWithoutMeshesDrawsAndLoadsNothing)
{
    Shader* program = sceneProgram();
    Shader* other = sceneProgram();
    Model empty(program, nullptr);
    const OffscreenTarget target(targetSize);
    glUseProgram(other->program);

    empty.drawMeshes(identity);
    empty.drawShadow(identity);
    empty.applySceneUniforms();

    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, static_cast<GLint>(other->program));
    EXPECT_EQ(uniformMatrix(other->program, "camera"), glm::mat4(0.0f));
    EXPECT_EQ(uniformVec3(other->program, "lightPos"), glm::vec3(0.0f));
    EXPECT_EQ(target.pixel(32, 32), (Pixel{0, 0, 0, 255}));
}

// Two meshes share one program and one normal map. Deleting the Model deletes both vertex arrays,
// but the program and the texture remain valid GL objects.
TEST_F(ModelTest, DeletingAModelDeletesItsMeshesButNotTheSharedProgramOrTextures)
{
    Shader* program = sceneProgram();
    Texture* bumps = solidTexture("bumps", {128, 128, 255, 255});
    auto* model = new Model(program, bumps);
    model->meshes.push_back(mesh(triangle({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), program, nullptr, {1, 1, 1, 1}, bumps));
    model->meshes.push_back(mesh(triangle({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), program, nullptr, {1, 1, 1, 1}, bumps));
    const GLuint first = model->meshes[0]->vertexArray;
    const GLuint second = model->meshes[1]->vertexArray;

    delete model;

    EXPECT_FALSE(glIsVertexArray(first));
    EXPECT_FALSE(glIsVertexArray(second));
    EXPECT_TRUE(glIsProgram(program->program));
    EXPECT_TRUE(glIsTexture(bumps->id));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}
