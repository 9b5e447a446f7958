/*
 * Draws world objects through a real GL context and counts the triangles the driver received, so
 * each test can tell which models a pass drew. Every model gets its own triangle count, which
 * makes the sums identify them. The fixture points the game state at its own camera and frustum
 * and fits the frustum once to the resting camera. It builds test models that stay owned by the
 * fixture and wraps each draw in a GL_PRIMITIVES_GENERATED query. The tests cover how plants, the
 * player, scenery and power-ups respond to culling, to `visible` flags and to the order of scene
 * and shadow passes.
 */
#include "app/GameState.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "world/Camera.h"
#include "world/PhysicsWorld.h"
#include "world/Plants.h"
#include "world/Player.h"
#include "world/PowerUps.h"
#include "world/Random.h"
#include "world/SceneObject.h"
#include "world/ViewFrustum.h"

#include "support/GlContext.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace {

// Draws through the real driver and counts the triangles that reached it, so a test sees
// which models a pass drew without looking at pixels. Each model gets its own triangle count
// to tell them apart. The camera sits at the origin looking towards -Z.
class WorldDrawTest : public GlTest {
protected:
    // Base setup runs first, since everything after it makes GL calls. The generator is reset so
    // that each test sees the same random sequence.
    void SetUp() override
    {
        GlTest::SetUp();
        resetRandom();
        gameState.camera = &camera;
        gameState.viewFrustum = &frustum;
        // Fitted once here; tests that never touch the camera cull against the view from the
        // origin towards -Z.
        frustum.update(camera);
        light.position = glm::vec3(0.0001f, 3, 12);
        light.direction = glm::vec3(0.5f, 2, 2);
        shader = std::make_unique<Shader>("Verdaxis/Shader/ColorShader.vertex", "Verdaxis/Shader/ColorShader.fragment",
                                          &light);
        // A single query object is reused by every trianglesDrawnBy call and freed in TearDown.
        glGenQueries(1, &query);
    }
    void TearDown() override { glDeleteQueries(1, &query); }

    // Builds a model of `count` identical, unshared triangles with +Z normals and a plain red
    // colour, so that its drawn primitive count equals `count`. The model is kept alive by
    // `models` for the whole test, and the raw pointer returned stays valid until teardown. A null
    // `program` falls back to the fixture's shader.
    Model* modelWithTriangles(int count, Shader* program = nullptr)
    {
        if (!program)
            program = shader.get();
        std::vector<float> positions;
        std::vector<float> normals;
        std::vector<unsigned> indices;
        for (int triangle = 0; triangle < count; ++triangle) {
            const float corners[9] = {-0.1f, 0, 0, 0.1f, 0, 0, 0, 0.2f, 0};
            positions.insert(positions.end(), corners, corners + 9);
            for (int corner = 0; corner < 3; ++corner) {
                normals.insert(normals.end(), {0, 0, 1});
                // The index list is still one short here, so its size is the number of the next
                // vertex: 0, 1, 2 for the first triangle, 3, 4, 5 for the second.
                indices.push_back(static_cast<unsigned>(indices.size()));
            }
        }
        const glm::vec4 colour(1, 0, 0, 1);
        auto model = std::make_unique<Model>(program, nullptr);
        model->meshes.push_back(new types::MeshRenderer(
            positions.data(), static_cast<unsigned>(positions.size()), indices.data(),
            static_cast<unsigned>(indices.size()), normals.data(), static_cast<unsigned>(normals.size()), nullptr, 0,
            nullptr, 0, program, nullptr, &colour, nullptr));
        models.push_back(std::move(model));
        return models.back().get();
    }

    template <typename Draw>
    unsigned trianglesDrawnBy(Draw draw)
    {
        // Building a mesh may leave errors of its own behind; only the draw's count here.
        drainGlErrors();
        // GL_PRIMITIVES_GENERATED counts every primitive the draw submits between begin and end,
        // whichever models produced them.
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        draw();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint count = 0;
        // GL_QUERY_RESULT waits until the count is available, so no polling is needed.
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        // Because errors were drained first, any error seen here came from the draw itself.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return count;
    }

    Camera camera;
    ViewFrustum frustum;
    Light light;
    std::unique_ptr<Shader> shader;
    std::vector<std::unique_ptr<Model>> models;
    GLuint query = 0;
};

}

TEST_F(WorldDrawTest, PlantsOutsideTheViewAreSkippedInBothPassesWhileCullingIsOn)
{
    gameState.flowerModel = modelWithTriangles(1);
    gameState.plantModel = modelWithTriangles(2);
    Plants plants;
    for (auto& row : plants.slotCodes) {
        for (double& code : row)
            code = 0;
    }
    // Only these two slots are non-zero. The expected counts show that the one ahead is drawn with
    // the one-triangle flower model and the one behind with the two-triangle plant model.
    plants.slotCodes[1][0] = 20; // ahead, at (-1.75, 0, -5.25)
    plants.slotCodes[1][3] = 40; // behind, at (-1.75, 0, 5.25)
    plants.placePlant(1, 0);
    plants.placePlant(1, 3);
    // Seeded with 7 so that the checks below can prove draw recomputes both counts instead of
    // keeping them.
    plants.greenCount = plants.redCount = 7;

    EXPECT_EQ(trianglesDrawnBy([&] { plants.draw(); }), 1u);
    EXPECT_EQ(trianglesDrawnBy([&] { plants.drawShadow(); }), 1u);
    EXPECT_EQ(plants.redCount, 1u) << "drawing recounts the standing plants, seen or not";
    EXPECT_EQ(plants.greenCount, 1u);

    frustum.enabled = false;
    // With culling off, both plants are drawn: 1 + 2 = 3 triangles.
    EXPECT_EQ(trianglesDrawnBy([&] { plants.draw(); }), 3u);
    EXPECT_EQ(trianglesDrawnBy([&] { plants.drawShadow(); }), 3u);

    gameState.plantModel->visible = false;
    // Hiding the plant model leaves only the flower's single triangle, in both passes.
    EXPECT_EQ(trianglesDrawnBy([&] { plants.draw(); }), 1u);
    EXPECT_EQ(trianglesDrawnBy([&] { plants.drawShadow(); }), 1u);
}

TEST_F(WorldDrawTest, ThePlayerDrawsItsFiveModelsWithTheGlowingSaberWhileCharged)
{
    PhysicsWorld physics;
    gameState.dynamicsWorld = physics.world;
    gameState.robotModel = modelWithTriangles(1);
    gameState.leftArmModel = modelWithTriangles(1);
    gameState.rightArmModel = modelWithTriangles(1);
    gameState.lightsaberModel = modelWithTriangles(2);
    gameState.lightsaberGlowModel = modelWithTriangles(4);
    Player player;
    // Before createController there is no character, so both passes draw nothing.
    EXPECT_EQ(trianglesDrawnBy([&] { player.draw(); }), 0u) << "no character yet, nothing to draw";
    EXPECT_EQ(trianglesDrawnBy([&] { player.drawShadow(); }), 0u);

    player.createController();
    // Behind the camera: the player is never culled.
    player.controller->warp(btVector3(0, 0, 5));
    // Body 1 + left arm 1 + right arm 1 + saber 2 = 5 triangles.
    EXPECT_EQ(trianglesDrawnBy([&] { player.draw(); }), 5u);
    EXPECT_EQ(trianglesDrawnBy([&] { player.drawShadow(); }), 5u);
    player.charged = true;
    // Charged, the four-triangle glow takes the plain saber's place: 1 + 1 + 1 + 4 = 7, not 9.
    EXPECT_EQ(trianglesDrawnBy([&] { player.draw(); }), 7u);
    EXPECT_EQ(trianglesDrawnBy([&] { player.drawShadow(); }), 7u);
    gameState.robotModel->visible = false;
    // Hiding the body removes its one triangle from both passes: 7 - 1 = 6.
    EXPECT_EQ(trianglesDrawnBy([&] { player.draw(); }), 6u);
    EXPECT_EQ(trianglesDrawnBy([&] { player.drawShadow(); }), 6u);
}

// The right arm and the saber in its hand get programs of their own, so each keeps the model
// matrix it was last drawn with.
TEST_F(WorldDrawTest, WhileStrikingTheRightArmAndTheSaberAreDrawnWithTheStrikeMatrix)
{
    PhysicsWorld physics;
    gameState.dynamicsWorld = physics.world;
    Shader armProgram("Verdaxis/Shader/ColorShader.vertex", "Verdaxis/Shader/ColorShader.fragment", &light);
    Shader saberProgram("Verdaxis/Shader/ColorShader.vertex", "Verdaxis/Shader/ColorShader.fragment", &light);
    gameState.robotModel = modelWithTriangles(1);
    gameState.leftArmModel = modelWithTriangles(1);
    gameState.rightArmModel = modelWithTriangles(1, &armProgram);
    gameState.lightsaberModel = modelWithTriangles(1, &saberProgram);
    gameState.lightsaberGlowModel = modelWithTriangles(1);
    Player player;
    player.createController();
    player.controller->warp(btVector3(1, 2, 3));
    // Reads the "model" uniform a program was last drawn with. The matrix starts zeroed so that a
    // failed read cannot match.
    const auto drawnWith = [](const Shader& program) {
        glm::mat4 matrix(0.0f);
        glGetUniformfv(program.program, glGetUniformLocation(program.program, "model"), &matrix[0][0]);
        return matrix;
    };

    player.draw();
    const glm::mat4 resting = drawnWith(armProgram);
    EXPECT_EQ(drawnWith(saberProgram), resting) << "the saber is held in the right hand";

    player.strikeReady = true;
    player.swinging = true;
    // One step at 60 frames per second is enough to turn a ready swing into a strike.
    player.updateAnimation(1.0f / 60.0f);
    ASSERT_TRUE(player.striking);
    // Guards the premise: if the strike matrix equalled the resting one, the checks below would
    // prove nothing.
    ASSERT_NE(player.strikeMatrix, resting);
    player.draw();
    EXPECT_EQ(drawnWith(armProgram), player.strikeMatrix);
    EXPECT_EQ(drawnWith(saberProgram), player.strikeMatrix);
    EXPECT_EQ(player.rightArmMatrix, player.strikeMatrix) << "and the next shadow pass casts the struck arm";
}

// A scenery object with a collision body is judged only by draw, and drawShadow reuses that
// verdict. An object without a body is never culled.
TEST_F(WorldDrawTest, SceneryShadowsFollowTheLastScenePassVerdict)
{
    PhysicsWorld physics;
    gameState.dynamicsWorld = physics.world;
    btTriangleMesh rock;
    rock.addTriangle(btVector3(-1, 0, -1), btVector3(1, 0, -1), btVector3(0, 1, 1));
    Model* model = modelWithTriangles(1);
    SceneObject behind(model, glm::vec3(0, 0, 10));
    behind.addCollision(&rock);
    // Shares the same model and position but has no body, so it serves as the unculled control.
    SceneObject bodiless(model, glm::vec3(0, 0, 10));

    EXPECT_EQ(trianglesDrawnBy([&] { bodiless.draw(); }), 1u) << "without a body nothing is culled";
    EXPECT_EQ(trianglesDrawnBy([&] { bodiless.drawShadow(); }), 1u);

    // Before any scene pass, the shadow pass draws, so the initial verdict is "visible".
    EXPECT_EQ(trianglesDrawnBy([&] { behind.drawShadow(); }), 1u) << "no scene pass has judged it yet";
    EXPECT_EQ(trianglesDrawnBy([&] { behind.draw(); }), 0u);
    // The scene pass above found the object behind the eye, and the shadow now follows that
    // verdict.
    EXPECT_EQ(trianglesDrawnBy([&] { behind.drawShadow(); }), 0u);

    frustum.enabled = false;
    // Turning culling off does not change the stored verdict, so the shadow stays hidden until the
    // next draw.
    EXPECT_EQ(trianglesDrawnBy([&] { behind.drawShadow(); }), 0u) << "the shadow waits for the next scene pass";
    EXPECT_EQ(trianglesDrawnBy([&] { behind.draw(); }), 1u);
    EXPECT_EQ(trianglesDrawnBy([&] { behind.drawShadow(); }), 1u);

    behind.visible = false;
    // Hiding the object overrides the verdict in both passes.
    EXPECT_EQ(trianglesDrawnBy([&] { behind.draw(); }), 0u);
    EXPECT_EQ(trianglesDrawnBy([&] { behind.drawShadow(); }), 0u);
}

TEST_F(WorldDrawTest, PowerUpsOutsideTheViewAreSkippedInBothPasses)
{
    Model* model = modelWithTriangles(1);
    // The frustum is handed over directly instead of being read from the game state.
    PowerUps powerUps(model, &frustum);
    powerUps.addPowerUp({0, 3, -10});
    powerUps.addPowerUp({0, 3, 10});
    // One power-up ahead at z = -10 and one behind at z = 10, so only one is drawn until culling
    // is switched off.
    EXPECT_EQ(trianglesDrawnBy([&] { powerUps.draw(); }), 1u);
    EXPECT_EQ(trianglesDrawnBy([&] { powerUps.drawShadow(); }), 1u);
    frustum.enabled = false;
    EXPECT_EQ(trianglesDrawnBy([&] { powerUps.draw(); }), 2u);
    EXPECT_EQ(trianglesDrawnBy([&] { powerUps.drawShadow(); }), 2u);
    model->visible = false;
    EXPECT_EQ(trianglesDrawnBy([&] { powerUps.draw(); }), 0u);
    EXPECT_EQ(trianglesDrawnBy([&] { powerUps.drawShadow(); }), 0u);
}
