/*
 * Runs the game's own programs from Verdaxis/Shader. Each game model is loaded with its program,
 * drawn through a shadow pass and then a scene pass into a two-output target, and checked for GL
 * errors, for something visible in output 0, and for output 1 being lit exactly when the model
 * glows. A ground square, seen from straight above through an orthographic camera, then tests
 * shadows, the player's light, normal mapping and the glow output. Programs are built once per
 * file stem and cached in a map, and textures live in a vector until the test ends.
 */
#include "ShadowTarget.h"

#include "app/GameState.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/OffscreenTarget.h"
#include "support/TempDir.h"
#include "world/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string shaderFolder = "Verdaxis/Shader/";

// The game's scene programs by the stem of their file names.
const std::string colorProgram = "ColorShader";
const std::string textureProgram = "TextureShader";
const std::string glowProgram = "GlowShader";
const std::string normalMappingProgram = "NormalMappingShader";

class SceneShaderTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // The same light as SceneFixture. gameState.light and gameState.camera point at this
        // fixture's objects.
        light = {{0.0001f, 3.0f, 12.0f}, {0.5f, 2.0f, 2.0f}};
        gameState.light = &light;
        gameState.camera = &camera;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }

    Shader* program(const std::string& stem)
    {
        // The map creates an empty entry on first lookup, so each stem is compiled once per test
        // and reused afterwards.
        std::unique_ptr<Shader>& built = programs[stem];
        if (!built)
            built = std::make_unique<Shader>(shaderFolder + stem + ".vertex", shaderFolder + stem + ".fragment", &light);
        return built.get();
    }

    // Writes the bytes to a scratch file and loads it, keeping the Texture alive until the test
    // ends.
    Texture* texture(const std::string& name, const std::string& fileContent)
    {
        textures.push_back(std::make_unique<Texture>(files.write(name, fileContent)));
        return textures.back().get();
    }

    Texture* solidTexture(const std::string& name, Pixel colour)
    {
        return texture(name + ".tga", tgaFile({2, 2, std::vector<Pixel>(4, colour)}, 3, false));
    }

    Light light;
    Camera camera;
    TempDir files;
    std::map<std::string, std::unique_ptr<Shader>> programs;
    std::vector<std::unique_ptr<Texture>> textures;
};

// --- Every model of the game through the model loader and the mesh renderer ---------------

struct GameModel {
    // Label used in the generated test names.
    const char* name;
    // Stem of the game program's file names.
    std::string program;
    const char* normalMap; // null for none
    const char* file;
    // Whether output 1, the glow output, must get any lit pixel.
    bool glows;
};

// lightsaber2.obj appears twice, once with the colour program and once with the glow program. Only
// the rows using the glow program expect glow.
const GameModel gameModels[] = {
    {"rock3", normalMappingProgram, "Verdaxis/Models/Rock1/misc01n.jpg", "Verdaxis/Models/Rock1/Rock3.obj", false},
    {"powerUp", glowProgram, nullptr, "Verdaxis/Models/powerUp2.dae", true},
    {"rock2", normalMappingProgram, "Verdaxis/Models/Rock1/NormalMap.jpg", "Verdaxis/Models/Rock1/Rock2.obj", false},
    {"cylinder", normalMappingProgram, "Verdaxis/Models/rock/paving02n.jpg", "Verdaxis/Models/rock/cylinder1.obj",
     false},
    {"rock", normalMappingProgram, "Verdaxis/Models/rock/stone10n.jpg", "Verdaxis/Models/rock/rock.obj", false},
    {"plant", textureProgram, nullptr, "Verdaxis/Models/plant.obj", false},
    {"flower", colorProgram, nullptr, "Verdaxis/Models/flower2.obj", false},
    {"lightsaber", colorProgram, nullptr, "Verdaxis/Models/lightsaber2.obj", false},
    {"lightsaberGlow", glowProgram, nullptr, "Verdaxis/Models/lightsaber2.obj", true},
    {"robot", colorProgram, nullptr, "Verdaxis/Models/robot_no_arm2.obj", false},
    {"rightArm", colorProgram, nullptr, "Verdaxis/Models/right_arm2.obj", false},
    {"leftArm", colorProgram, nullptr, "Verdaxis/Models/left_arm2.obj", false},
    {"iceBlock", normalMappingProgram, "Verdaxis/Models/IceBlock/Killer_Frost_Ice_Block_N.tga",
     "Verdaxis/Models/IceBlock/iceBlock.obj", false},
};

// Makes gtest print a table row by its name.
void PrintTo(const GameModel& model, std::ostream* out)
{
    *out << model.name;
}

class GameModelTest : public SceneShaderTest, public ::testing::WithParamInterface<GameModel> {};

// True if any pixel has a brightness above zero.
bool anyLit(const std::vector<Pixel>& pixels)
{
    return std::any_of(pixels.begin(), pixels.end(), [](const Pixel& p) { return p.brightness() > 0; });
}

// The mesh renderer enables every attribute it feeds by the location the program reports, so
// an attribute the compiler dropped (-1) raises an invalid-value error at load time.
TEST_P(GameModelTest, LoadsAndDrawsWithTheGamesProgramWithoutGlErrors)
{
    const GameModel& row = GetParam();
    Shader* shader = program(row.program);
    // A null normal map is still placed in textures; an empty unique_ptr frees nothing.
    Texture* normalMap = row.normalMap ? new Texture(row.normalMap) : nullptr;
    textures.emplace_back(normalMap);
    Model model(shader, normalMap);
    ModelLoader loader;
    // Clears earlier errors so the check after load sees only errors raised while loading.
    drainGlErrors();
    loader.load(&model, row.file);
    ASSERT_FALSE(model.meshes.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A little behind and above the model, looking at its middle.
    camera.position = {0.0f, 1.2f, 3.0f};
    camera.characterPosition = {0.0f, 0.0f, 0.0f};
    camera.pitch = 15.0f;
    camera.aspectRatio = 1.0f;
    // The shadow pass fills the map before the scene pass samples it. The program is made current
    // before applySceneUniforms, which writes into the current program, so the uniforms reach the
    // very first drawMeshes.
    const ShadowTarget shadowMap(512);
    shadowMap.beginPass();
    model.drawShadow(glm::mat4(1.0f));
    // Two colour outputs: 0 is the scene and 1 is the glow.
    const OffscreenTarget target(96, 96, 2);
    shadowMap.bindForSampling();
    glUseProgram(shader->program);
    model.applySceneUniforms();
    model.drawMeshes(glm::mat4(1.0f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    EXPECT_TRUE(anyLit(target.pixels(0))) << row.name << " is not in the frame";
    EXPECT_EQ(anyLit(target.pixels(1)), row.glows) << row.name;
}

// Names each instance after its row.
INSTANTIATE_TEST_SUITE_P(EveryModel, GameModelTest, ::testing::ValuesIn(gameModels),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- A ground square seen from straight above --------------------------------------------

// World x from -2 to 2 runs left to right over the target, world z from -2 to 2 top to bottom.
constexpr int side = 64;
constexpr float halfWorld = 2.0f;
// Looks down from y = 5 with -z as up, so with the ortho box of ±2, the ground from -2 to 2 on x
// and z fills the 64-pixel target.
const glm::mat4 topView = glm::ortho(-halfWorld, halfWorld, -halfWorld, halfWorld, -10.0f, 10.0f) *
                          glm::lookAt(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f));

// World x to a pixel column: -2 gives 0, 0 gives 32, and 1.9 gives 62.
int pixelX(float worldX)
{
    return static_cast<int>((worldX + halfWorld) / (2.0f * halfWorld) * side);
}

// World z to a pixel row: 2 gives 0, -1 gives 48, and -1.9 gives 62.
int pixelY(float worldZ)
{
    return static_cast<int>((halfWorld - worldZ) / (2.0f * halfWorld) * side);
}

// A horizontal square at y = height, reaching ±halfSize on x and z. The tangent defaults to +x.
struct Square {
    float height;
    float halfSize;
    glm::vec3 tangent{1.0f, 0.0f, 0.0f};
};

// Corners (-s, s), (s, s), (s, -s) and (-s, -s) in x and z. The cross product of the first two
// edges, (2s, 0, 0) × (2s, 0, -2s), is (0, 4s², 0), so the front face points up, like the normals.
// It has 4 vertices, 12 floats per vec3 attribute, 8 uv floats and 6 indices.
std::unique_ptr<types::MeshRenderer> squareMesh(const Square& square, Shader* shader, glm::vec4 colour,
                                                Texture* colourTexture = nullptr, Texture* normalMap = nullptr)
{
    const float h = square.height;
    const float s = square.halfSize;
    const glm::vec3 t = square.tangent;
    const std::vector<float> positions = {-s, h, s, s, h, s, s, h, -s, -s, h, -s};
    const std::vector<float> normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    const std::vector<float> tangents = {t.x, t.y, t.z, t.x, t.y, t.z, t.x, t.y, t.z, t.x, t.y, t.z};
    const std::vector<float> uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<unsigned int> indices = {0, 1, 2, 2, 3, 0};
    return std::make_unique<types::MeshRenderer>(positions.data(), 12u, indices.data(), 6u, normals.data(), 12u,
                                                 tangents.data(), 12u, uvs.data(), 8u, shader, colourTexture, &colour,
                                                 normalMap);
}

// A closed box, its faces counter-clockwise seen from outside, as the game's models are.
std::unique_ptr<types::MeshRenderer> boxMesh(glm::vec3 centre, float half, Shader* shader)
{
    std::vector<float> positions, normals, tangents, uvs;
    std::vector<unsigned int> indices;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            glm::vec3 u(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            const glm::vec3 v = glm::cross(n, u);
            const auto first = static_cast<unsigned int>(positions.size() / 3);
            for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                const glm::vec3 p = centre + (n + u * corner.x + v * corner.y) * half;
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {n.x, n.y, n.z});
                tangents.insert(tangents.end(), {u.x, u.y, u.z});
                uvs.insert(uvs.end(), {corner.x * 0.5f + 0.5f, corner.y * 0.5f + 0.5f});
            }
            indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
        }
    }
    const glm::vec4 grey{0.8f, 0.8f, 0.8f, 1.0f};
    return std::make_unique<types::MeshRenderer>(
        positions.data(), static_cast<unsigned int>(positions.size()), indices.data(),
        static_cast<unsigned int>(indices.size()), normals.data(), static_cast<unsigned int>(normals.size()),
        tangents.data(), static_cast<unsigned int>(tangents.size()), uvs.data(), static_cast<unsigned int>(uvs.size()),
        shader, nullptr, &grey, nullptr);
}

class GroundTest : public SceneShaderTest {
protected:
    // The scene uniforms a Model would load, with the player wherever the test puts it.
    void loadSceneUniforms(Shader* shader, glm::vec3 player = {0.0f, -100.0f, 0.0f})
    {
        const GLuint p = shader->program;
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "camera"), 1, GL_FALSE, glm::value_ptr(topView));
        glUniform3f(glGetUniformLocation(p, "viewPos"), 0.0f, 5.0f, 0.0f);
        glUniform3fv(glGetUniformLocation(p, "lightPos"), 1, glm::value_ptr(light.position));
        glUniform3fv(glGetUniformLocation(p, "lightDirection"), 1, glm::value_ptr(light.direction));
        glUniform3fv(glGetUniformLocation(p, "characterPosition"), 1, glm::value_ptr(player));
    }

    // Draws the ground into a fresh scene target after a shadow pass over the given casters.
    std::unique_ptr<OffscreenTarget> drawGround(types::MeshRenderer& ground, Shader* shader,
                                           const std::vector<types::MeshRenderer*>& casters,
                                           glm::vec3 player = {0.0f, -100.0f, 0.0f})
    {
        const ShadowTarget shadowMap(1024);
        shadowMap.beginPass();
        for (types::MeshRenderer* caster : casters)
            caster->drawShadow(glm::mat4(1.0f));
        auto target = std::make_unique<OffscreenTarget>(side, side, 2);
        shadowMap.bindForSampling();
        loadSceneUniforms(shader, player);
        ground.draw(glm::mat4(1.0f));
        return target;
    }
};

// Where the sun, shining along -(0.5, 2, 2), casts the shadow of a square hovering at height 1
// over the origin: its centre moves by (-0.25, -1, -1) to the ground.
const glm::vec3 shadowCentre{-0.25f, 0.0f, -1.0f};
// Lies outside both shadows, at pixel column 51 and row 12.
const glm::vec3 inTheSun{1.2f, 0.0f, 1.2f};

// Each program draws the ground three times: with no casters, with only the ground as a caster,
// and with the ground plus a square of half size 0.3 at height 1. At shadowCentre, pixel (28, 48),
// the shaded brightness must be under half the bare value; everywhere else nothing may change.
TEST_F(GroundTest, ShadowsFallWhereTheSunIsBlockedAndNowhereElse)
{
    for (const std::string& stem : {colorProgram, textureProgram, normalMappingProgram}) {
        SCOPED_TRACE(stem);
        Shader* shader = program(stem);
        // These run on every iteration and rewrite the same files, adding new Texture objects.
        Texture* white = solidTexture("white", {255, 255, 255});
        Texture* flat = solidTexture("flat", {128, 128, 255});
        const bool mapped = stem == normalMappingProgram;
        auto ground = squareMesh({0.0f, halfWorld}, shader, {0.8f, 0.8f, 0.8f, 1.0f},
                                 stem == textureProgram ? white : nullptr, mapped ? flat : nullptr);
        auto blocker = squareMesh({1.0f, 0.3f}, shader, {0.8f, 0.8f, 0.8f, 1.0f});

        const auto bare = drawGround(*ground, shader, {});
        const auto open = drawGround(*ground, shader, {ground.get()});
        const auto shaded = drawGround(*ground, shader, {ground.get(), blocker.get()});
        const auto at = [](const std::unique_ptr<OffscreenTarget>& target, glm::vec3 p) {
            return target->pixel(pixelX(p.x), pixelY(p.z)).brightness();
        };

        EXPECT_LT(at(shaded, shadowCentre) * 2, at(bare, shadowCentre));
        EXPECT_EQ(at(shaded, inTheSun), at(bare, inTheSun));
        // The ground casts into the same map it is lit from and must not shadow itself.
        EXPECT_EQ(at(open, shadowCentre), at(bare, shadowCentre));
        EXPECT_EQ(at(open, inTheSun), at(bare, inTheSun));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The game culls back faces in the shadow pass, and the shadow program mirrors the map, so
// what is stored is each caster's far side: a closed caster still shades the ground, the lit
// ground does not shade itself, and casters deep below the walkable ground are dropped.
TEST_F(GroundTest, WithBackFacesCulledClosedCastersShadeAndDeepOnesAreDropped)
{
    // Uses the normal-mapping program with back-face culling turned on for the shadow passes.
    Shader* shader = program(normalMappingProgram);
    Texture* flat = solidTexture("flat", {128, 128, 255});
    const glm::vec4 grey{0.8f, 0.8f, 0.8f, 1.0f};
    auto ground = squareMesh({0.0f, halfWorld}, shader, grey, nullptr, flat);
    auto box = boxMesh({0.0f, 1.0f, 0.0f}, 0.3f, shader);
    // Half a unit above a floor at -4, so its shadow centre moves by (-0.125, -0.5, -0.5).
    auto deepFloor = squareMesh({-4.0f, halfWorld}, shader, grey, nullptr, flat);
    // A box of half size 0.2 centred at y = -3.5, so its lowest face is at -3.7, above the floor
    // at -4.
    auto deepBox = boxMesh({0.0f, -3.5f, 0.0f}, 0.2f, shader);
    const glm::vec3 underDeepBox{-0.125f, -4.0f, -0.5f};
    const auto at = [](const std::unique_ptr<OffscreenTarget>& target, glm::vec3 p) {
        return target->pixel(pixelX(p.x), pixelY(p.z)).brightness();
    };
    // Culling stays on for every draw in the test and is turned off before the final error check.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    const auto bare = drawGround(*ground, shader, {});
    const auto shaded = drawGround(*ground, shader, {ground.get(), box.get()});
    EXPECT_LT(at(shaded, shadowCentre) * 2, at(bare, shadowCentre));
    EXPECT_EQ(at(shaded, inTheSun), at(bare, inTheSun));
    // The ground alone, with culling on, must not darken itself.
    EXPECT_EQ(at(drawGround(*ground, shader, {ground.get()}), shadowCentre), at(bare, shadowCentre));

    const auto deepBare = drawGround(*deepFloor, shader, {});
    const auto deepShaded = drawGround(*deepFloor, shader, {deepBox.get()});
    // The deep box is dropped, so the spot under it matches the bare floor.
    EXPECT_EQ(at(deepShaded, underDeepBox), at(deepBare, underDeepBox));
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The player at (-1, 0.8, 1) lies over pixel (16, 16), which must be more than 30 brighter than in
// the away case. The far corner at pixel (62, 62) must gain less than 30.
TEST_F(GroundTest, ThePlayerLightsTheGroundAroundIt)
{
    for (const std::string& stem : {colorProgram, textureProgram, normalMappingProgram}) {
        SCOPED_TRACE(stem);
        Shader* shader = program(stem);
        const bool mapped = stem == normalMappingProgram;
        auto ground = squareMesh({0.0f, halfWorld}, shader, {0.6f, 0.6f, 0.6f, 1.0f},
                                 stem == textureProgram ? solidTexture("white", {255, 255, 255}) : nullptr,
                                 mapped ? solidTexture("flat", {128, 128, 255}) : nullptr);
        const glm::vec3 player{-1.0f, 0.8f, 1.0f};
        const auto away = drawGround(*ground, shader, {});
        const auto near = drawGround(*ground, shader, {}, player);

        const Pixel underPlayer = near->pixel(pixelX(player.x), pixelY(player.z));
        EXPECT_GT(underPlayer.brightness(), away->pixel(pixelX(player.x), pixelY(player.z)).brightness() + 30);
        // Gentle: it fades out within a few units instead of lighting the whole field.
        const Pixel farCorner = near->pixel(pixelX(1.9f), pixelY(-1.9f));
        EXPECT_LT(farCorner.brightness(), away->pixel(pixelX(1.9f), pixelY(-1.9f)).brightness() + 30);
    }
}

// The sun stands high in +z; a normal map that leans every normal along the tangent turns the
// ground towards the sun or away from it depending on which way the tangent points.
TEST_F(GroundTest, NormalMapsBendTheLightAlongTheTangents)
{
    Shader* shader = program(normalMappingProgram);
    // The same leaning texture is used with the tangent along +z and along -z; the flat texture
    // sets the level to compare against.
    Texture* leaning = solidTexture("leaning", {218, 128, 218});
    Texture* flat = solidTexture("flat", {128, 128, 255});
    const auto brightness = [&](Texture* normalMap, glm::vec3 tangent) {
        auto ground = squareMesh({0.0f, halfWorld, tangent}, shader, {0.7f, 0.7f, 0.7f, 1.0f}, nullptr, normalMap);
        // Each call builds its own ground and reads the centre pixel, (32, 32).
        return drawGround(*ground, shader, {})->pixel(side / 2, side / 2).brightness();
    };
    const int towardsSun = brightness(leaning, {0.0f, 0.0f, 1.0f});
    const int awayFromSun = brightness(leaning, {0.0f, 0.0f, -1.0f});
    const int level = brightness(flat, {0.0f, 0.0f, 1.0f});
    EXPECT_GT(towardsSun, level + 30);
    EXPECT_LT(awayFromSun, level - 100);
}

// What lands in the second output is blurred into the halo; only the glow program writes
// there, and only with the coloured parts of a model.
TEST_F(GroundTest, OnlyColouredPartsOfGlowingModelsWriteTheGlowOutput)
{
    struct Case {
        std::string program;
        glm::vec4 colour;
        bool glows;
    };
    // Times 255, cyan gives 51, 229.5 and 255, which is what the glow output is checked against
    // within 2.
    const glm::vec4 cyan{0.2f, 0.9f, 1.0f, 1.0f};
    const glm::vec4 steel{0.58f, 0.60f, 0.64f, 1.0f};
    const Case cases[] = {
        {glowProgram, cyan, true},     {glowProgram, steel, false},           {colorProgram, cyan, false},
        {textureProgram, cyan, false}, {normalMappingProgram, cyan, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + (c.glows ? " coloured" : " grey"));
        Shader* shader = program(c.program);
        auto ground = squareMesh({0.0f, halfWorld}, shader, c.colour,
                                 c.program == textureProgram ? solidTexture("white", {255, 255, 255}) : nullptr,
                                 c.program == normalMappingProgram ? solidTexture("flat", {128, 128, 255}) : nullptr);
        // Reads output 1, the glow output, at the centre pixel.
        const Pixel glow = drawGround(*ground, shader, {})->pixel(side / 2, side / 2, 1);
        if (c.glows) {
            EXPECT_NEAR(glow.r, 51, 2);
            EXPECT_NEAR(glow.g, 230, 2);
            EXPECT_NEAR(glow.b, 255, 2);
        } else {
            // Grey under the glow program, and any colour under the other programs, must leave
            // output 1 at zero.
            EXPECT_EQ(glow.brightness(), 0);
        }
    }
}

}
