// What exists once the scene is assembled, and in which order it was made.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "app/Input.h"
#include "render/Light.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Skybox.h"
#include "world/Camera.h"
#include "world/PhysicsWorld.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"
#include "world/SceneObject.h"
#include "world/ViewFrustum.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

class Assembly : public GameTest {};

TEST_F(Assembly, PrintsTheFourImplementationLinesFirst)
{
    // The expected text is built from the driver's own strings, so it matches whatever GL
    // implementation the test runs on.
    std::stringstream expected;
    expected << "OpenGL version: " << glGetString(GL_VERSION) << "\n"
             << "GLSL version: " << glGetString(GL_SHADING_LANGUAGE_VERSION) << "\n"
             << "Vendor: " << glGetString(GL_VENDOR) << "\n"
             << "Renderer: " << glGetString(GL_RENDERER) << "\n";
    EXPECT_THAT(output(), ::testing::StartsWith(expected.str()));
}

TEST_F(Assembly, BuildsThirteenModelsEachWithItsProgram)
{
    const GameState& g = gameState;
    const struct {
        const char* name;
        Model* model;
        Shader* shader;
    } models[] = {
        {"rock3", g.rock3Model, g.normalMappingShader},     {"powerUp", g.powerUpModel, g.glowShader},
        {"rock2", g.rock2Model, g.normalMappingShader},     {"cylinder", g.cylinderModel, g.normalMappingShader},
        {"rock", g.rockModel, g.normalMappingShader},       {"plant", g.plantModel, g.textureShader},
        {"flower", g.flowerModel, g.colorShader},           {"lightsaber", g.lightsaberModel, g.colorShader},
        {"lightsaberGlow", g.lightsaberGlowModel, g.glowShader}, {"robot", g.robotModel, g.colorShader},
        {"rightArm", g.rightArmModel, g.colorShader},       {"leftArm", g.leftArmModel, g.colorShader},
        {"iceBlock", g.iceBlockModel, g.normalMappingShader},
    };
    // The set catches two table entries that point at the same model, which a per-entry check
    // cannot see.
    std::set<Model*> distinct;
    for (const auto& entry : models) {
        SCOPED_TRACE(entry.name);
        ASSERT_NE(entry.model, nullptr);
        EXPECT_NE(entry.shader, nullptr);
        EXPECT_EQ(entry.model->shader, entry.shader);
        // An empty mesh list would mean the import found nothing, even though the pointer and its
        // program look right.
        EXPECT_FALSE(entry.model->meshes.empty()) << "imported from the asset tree";
        distinct.insert(entry.model);
    }
    // Thirteen entries in the set means all thirteen models are distinct objects.
    EXPECT_EQ(distinct.size(), 13u);
    // The same file twice: two models that share no mesh.
    EXPECT_EQ(g.lightsaberModel->meshes.size(), g.lightsaberGlowModel->meshes.size());
    // Only the first meshes are compared; the line above already shows both models have the same
    // number of meshes.
    EXPECT_NE(g.lightsaberModel->meshes.front(), g.lightsaberGlowModel->meshes.front());
}

// Each program is compiled from the pair of files named for it, read back from the driver: two
// programs built from swapped or wrong files would link just as well.
TEST_F(Assembly, EachOfTheNineProgramsIsBuiltFromItsOwnPairOfFiles)
{
    const GameState& g = gameState;
    const struct {
        Shader* shader;
        const char* vertexFile;
        const char* fragmentFile;
    } programs[] = {
        {g.textureShader, "TextureShader.vertex", "TextureShader.fragment"},
        {g.colorShader, "ColorShader.vertex", "ColorShader.fragment"},
        {g.skyboxShader, "Skybox.vertex", "Skybox.fragment"},
        {g.textShader, "TextShader.vertex", "TextShader.fragment"},
        {g.depthMapShader, "DepthMapShader.vertex", "DepthMapShader.fragment"},
        {g.glowShader, "GlowShader.vertex", "GlowShader.fragment"},
        {g.postProcessingShader, "PostProcessing.vertex", "PostProcessing.fragment"},
        {g.blurShader, "PostProcessing.vertex", "Horizentrale_Gauss.fragment"},
        {g.normalMappingShader, "NormalMappingShader.vertex", "NormalMappingShader.fragment"},
    };
    // A file that cannot be opened reads as an empty string, so the comparison fails instead of
    // the test crashing.
    const auto fileText = [](const char* file) {
        std::ifstream in(std::string("Verdaxis/Shader/") + file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto sourceOf = [](GLuint stage) {
        GLint length = 0;
        // The reported length includes the terminating null and is 0 when there is no source. The
        // buffer holds at least one character so data() can be written to, and the resize drops
        // the null: source "abc" reports 4 and ends up as 3 characters.
        glGetShaderiv(stage, GL_SHADER_SOURCE_LENGTH, &length);
        std::string source(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderSource(stage, length, nullptr, source.data());
        source.resize(static_cast<size_t>(std::max(length - 1, 0)));
        return source;
    };
    // Program names, not shader objects, are collected, because two programs may share a vertex
    // file.
    std::set<GLuint> distinct;
    for (const auto& entry : programs) {
        SCOPED_TRACE(entry.fragmentFile);
        ASSERT_NE(entry.shader, nullptr);
        EXPECT_EQ(sourceOf(entry.shader->vertexShader), fileText(entry.vertexFile));
        EXPECT_EQ(sourceOf(entry.shader->fragmentShader), fileText(entry.fragmentFile));
        distinct.insert(entry.shader->program);
    }
    // The blur and post-processing programs share PostProcessing.vertex, yet each must still be
    // its own program object.
    EXPECT_EQ(distinct.size(), 9u);
}

// The game's own face list, not a test's: the two X files go to the opposite faces.
TEST_F(Assembly, TheSkyIsBuiltFromTheSixPinkPlanetFacesAndNamesTheFirst)
{
    const std::string folder = "Verdaxis/Models/skybox/";
    const std::array<std::string, 6> faces{
        folder + "pink_planet_neg_x.tga", folder + "pink_planet_pos_x.tga", folder + "pink_planet_pos_y.tga",
        folder + "pink_planet_neg_y.tga", folder + "pink_planet_pos_z.tga", folder + "pink_planet_neg_z.tga",
    };
    ASSERT_NE(gameState.skybox, nullptr);
    EXPECT_EQ(gameState.skybox->facePaths, faces);
    // The newline on each side means the first face's path is printed as a line of its own.
    EXPECT_THAT(output(), ::testing::HasSubstr("\nVerdaxis/Models/skybox/pink_planet_neg_x.tga\n"));
    // Only this face's absence is checked; nothing is said about the other faces.
    EXPECT_THAT(output(), ::testing::Not(::testing::HasSubstr("pink_planet_pos_x")));
}

TEST_F(Assembly, PlacesEightSceneryObjectsSevenWithBodiesInTheWorldInCreationOrder)
{
    const GameState& g = gameState;
    const struct {
        const char* name;
        SceneObject* object;
        Model* model;
        glm::vec3 position;
    } scenery[] = {
        {"rock3", g.rock3Object, g.rock3Model, {0, 0, 0}},
        {"rock2 1", g.rock2Object1, g.rock2Model, {-9, 1, -7}},
        {"rock2 2", g.rock2Object2, g.rock2Model, {9, 1, -7}},
        {"rock2 3", g.rock2Object3, g.rock2Model, {-9, 1, 7}},
        {"rock2 4", g.rock2Object4, g.rock2Model, {9, 1, 7}},
        {"cylinder", g.cylinderObject, g.cylinderModel, {0, -0.2f, -10}},
        {"rock", g.rockObject, g.rockModel, {0, 0, 0}},
        {"iceBlock", g.iceBlockObject, g.iceBlockModel, {0, -0.2f, 10}},
    };
    for (const auto& entry : scenery) {
        SCOPED_TRACE(entry.name);
        ASSERT_NE(entry.object, nullptr);
        EXPECT_EQ(entry.object->model, entry.model);
        // The fourth column of the model matrix is its translation, which is where the constructor
        // placed the object.
        EXPECT_EQ(glm::vec3(entry.object->modelMatrix[3]), entry.position);
        // Comparing the two conditions checks both directions: the inner rock has no body, and
        // every other object has one.
        EXPECT_EQ(entry.object->body == nullptr, entry.object == g.rockObject) << "only the inner rock has no body";
    }

    // Ground, the six bodies made before the player, the player's ghost, then the ice block.
    const btCollisionObjectArray& objects = g.dynamicsWorld->getCollisionObjectArray();
    // The ground, seven scenery bodies and the player's ghost make nine.
    ASSERT_EQ(objects.size(), 9);
    // The world's array keeps objects in the order they were added, so a position here is a step
    // in the order of creation.
    const btCollisionObject* expected[] = {g.physicsWorld->groundBody, g.rock3Object->body,  g.rock2Object1->body,
                                           g.rock2Object2->body,       g.rock2Object3->body, g.rock2Object4->body,
                                           g.cylinderObject->body,     g.player->ghost,      g.iceBlockObject->body};
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(objects[index], expected[index]) << "collision object " << index;
}

TEST_F(Assembly, SixPowerUpsInOrderAndTheStartFieldWithItsOneRedPlant)
{
    const PowerUps& powerUps = *gameState.powerUps;
    // The list order is the order addPowerUp was called, and every height is the hover height of
    // 3.
    const std::vector<glm::vec3> expected{{-8, 3, -6}, {8, 3, -6}, {-8, 3, 6}, {8, 3, 6}, {0, 3, -10}, {0, 3, 10}};
    EXPECT_EQ(powerUps.live, expected);
    // A live count equal to the list size, with nothing waiting, means no power-up was collected
    // during assembly.
    EXPECT_EQ(powerUps.activeCount, 6);
    EXPECT_TRUE(powerUps.waiting.empty());

    const Plants& plants = *gameState.plants;
    EXPECT_EQ(plants.redCount, 1u);
    EXPECT_EQ(plants.greenCount, 0u);
    // The same [0][3] indices are checked in slotCodes and slotMatrices; for that matrix, the
    // translation column is compared.
    EXPECT_EQ(plants.slotCodes[0][3], 20.0);
    EXPECT_EQ(glm::vec3(plants.slotMatrices[0][3][3]), glm::vec3(-5.25f, 0.0f, 5.25f));
}

TEST_F(Assembly, CameraLightCallbacksCursorModeAndFixedGlState)
{
    const GameState& g = gameState;
    // The same expression is computed on both sides, so comparing floats exactly is reliable here.
    EXPECT_EQ(g.camera->aspectRatio, 1024.0f / 768.0f);
    EXPECT_EQ(g.camera->fieldOfView, 60.0f);
    EXPECT_EQ(g.light->position, glm::vec3(0.0001f, 3.0f, 12.0f));
    EXPECT_EQ(g.light->direction, glm::vec3(0.5f, 2.0f, 2.0f));
    EXPECT_TRUE(g.viewFrustum->enabled);

    // The callbacks are the game's: setting them again hands back what assembly registered.
    EXPECT_EQ(glfwSetKeyCallback(g.window, onKey), &onKey);
    // Registering the same function again leaves the window exactly as assembly set it up for any
    // later test.
    EXPECT_EQ(glfwSetScrollCallback(g.window, onScroll), &onScroll);
    // Hidden, not disabled: the cursor is invisible but stays free to move.
    EXPECT_EQ(glfwGetInputMode(g.window, GLFW_CURSOR), GLFW_CURSOR_HIDDEN);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint value = 0;
    // value is reused for the second query below, and each query overwrites it.
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    GLint viewport[4] = {};
    // Indices 2 and 3 of the viewport are its width and height.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 768);
    // The buffer starts at all ones, so a query that wrote nothing would fail the check against
    // zero.
    GLfloat clearColour[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_EQ(glm::vec4(clearColour[0], clearColour[1], clearColour[2], clearColour[3]), glm::vec4(0.0f));
}

}
