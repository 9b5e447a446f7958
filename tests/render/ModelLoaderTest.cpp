/*
 * Tests for ModelLoader, which fills a Model's mesh list from a model file, builds a Bullet
 * triangle mesh for collisions and prints one status line to stdout. The fixture makes the scratch
 * TempDir the working directory and copies the two shadow shader stages into it, because the
 * loader and the models read files by paths relative to that directory. Each test writes OBJ, MTL,
 * TGA or COLLADA fixtures, calls load while capturing stdout, and then inspects the meshes, their
 * GL buffers and the collision triangles. The loader keeps only its latest collisionMesh pointer
 * and does not free the previous one, so tests delete it before each further load and TearDown
 * deletes the last.
 */
#include "render/ModelLoader.h"

#include "SceneFixture.h"
#include "app/GameState.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "support/OffscreenTarget.h"

#include <btBulletCollisionCommon.h>
#include <gmock/gmock.h>
#include <glm/gtc/epsilon.hpp>
#include <glm/vector_relational.hpp>

#include <filesystem>
#include <memory>
#include <vector>

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {

namespace fs = std::filesystem;

// One collision triangle as Bullet reports it, held by value so it outlives the callback.
struct Triangle {
    btVector3 corners[3];
};

// Lists a Bullet mesh's triangles by walking them with a callback that collects each one. The
// query box runs from -1e6 to 1e6 on every axis, which is wide enough for any fixture coordinate.
std::vector<Triangle> trianglesOf(btTriangleMesh& mesh)
{
    struct Collector : btInternalTriangleIndexCallback {
        std::vector<Triangle> found;
        void internalProcessTriangleIndex(btVector3* triangle, int, int) override
        {
            // Bullet hands over a pointer to three corners, so they are copied into the result
            // right away.
            found.push_back({{triangle[0], triangle[1], triangle[2]}});
        }
    } collector;
    const btVector3 huge(1e6f, 1e6f, 1e6f);
    mesh.InternalProcessAllTriangles(&collector, -huge, huge);
    return collector.found;
}

// Reads a whole GL array buffer back as floats. The float count is the byte size divided by
// sizeof(float), so a 36-byte buffer gives 9 values. The buffer is unbound afterwards so no
// binding leaks into later GL calls.
std::vector<float> bufferFloats(GLuint buffer)
{
    GLint bytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<float> values(static_cast<size_t>(bytes) / sizeof(float));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, values.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return values;
}

// Finds a mesh by its diffuse colour, comparing each of the four components within 1e-5 because
// the colours pass through text parsing. Returns the first match, or nullptr if no mesh matches.
types::MeshRenderer* meshWithColor(const Model& model, glm::vec4 color)
{
    for (types::MeshRenderer* mesh : model.meshes)
        if (glm::all(glm::epsilonEqual(mesh->color, color, 1e-5f)))
            return mesh;
    return nullptr;
}

// The game reads models, material textures and its shadow program relative to the working
// directory, so these tests run in a scratch copy of that tree.
class ModelLoaderTest : public SceneFixture {
protected:
    // The order matters: the base fixture is set up first, then the shader stages are copied, and
    // only then does the working directory change.
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The Model constructor reads gameState.camera (see ModelTest), so every Model built here
        // gets no camera.
        gameState.camera = nullptr;
        // runDirectory is absolute. TearDown uses it to go back, and the copy below reads the real
        // shadow stages through it.
        runDirectory = fs::current_path();
        for (const char* stage : {"ShadowShader.vertex", "ShadowShader.fragment"})
            fs::copy_file(runDirectory / "Verdaxis/Shader" / stage, scratch("Verdaxis/Shader") / stage);
        // From here on, every relative path the loader resolves points into the scratch tree.
        fs::current_path(files.path());
        // Built after the directory change. sceneProgram writes its stage files through files, so
        // they land in the scratch tree as well.
        program = sceneProgram();
    }
    void TearDown() override
    {
        fs::current_path(runDirectory);
        // The loader does not free its last collision mesh, so the fixture frees it here.
        delete loader.collisionMesh;
    }
    // Creates the folder and any missing parents below the scratch root; nothing happens if it
    // already exists. Returns the folder's full path.
    fs::path scratch(const std::string& folder) const
    {
        fs::create_directories(fs::path(files.path()) / folder);
        return fs::path(files.path()) / folder;
    }
    // Writes a fixture below the scratch working directory and returns its relative path.
    std::string write(const std::string& relativePath, const std::string& content) const
    {
        // The scratch root is also the working directory, so one string serves both as the TempDir
        // path and as the loader's path.
        files.write(relativePath, content);
        return relativePath;
    }
    // The loader reports success or failure only by printing, so stdout is captured around the
    // call. The returned text is compared exactly, including the space before the newline.
    std::string loadCapturingOutput(Model& model, const std::string& path)
    {
        CaptureStdout();
        loader.load(&model, path);
        return GetCapturedStdout();
    }

    // The directory the test binary started in, restored in TearDown.
    fs::path runDirectory;
    // Owned by the fixture's programs vector. Every Model here shares it.
    Shader* program = nullptr;
    // One loader per test. Repeated loads in a test replace its target, path and collisionMesh.
    ModelLoader loader;
};

// Three objects share one triangle, and each object uses a material of its own. The importer
// therefore yields three meshes of 3 indices each, which the tests tell apart by colour.
const char* plantObj = R"(mtllib plant.mtl
v -1 -1 0
v 1 -1 0
v 0 1 0
vt 0 0
vt 1 0
vt 0.5 1
vn 0 0 1
o leafA
usemtl leafA
f 1/1/1 2/2/1 3/3/1
o leafB
usemtl leafB
f 1/1/1 2/2/1 3/3/1
o stem
usemtl stem
f 1/1/1 2/2/1 3/3/1
)";

// leafA and leafB name the same texture file, and stem names none, so stem's colorTexture must
// stay null.
const char* plantMtl = R"(newmtl leafA
Kd 0.25 0.75 0.5
map_Kd leaf.tga
newmtl leafB
Kd 0.5 0.5 0.5
map_Kd leaf.tga
newmtl stem
Kd 0.5 0.25 0.125
)";

// Texture names in the MTL are resolved against Verdaxis/Models, not against the folder holding
// the OBJ. The green file is the expected one, and the magenta one beside plant.obj must not be
// loaded.
TEST_F(ModelLoaderTest, MaterialsGiveColoursAndTexturesNamedRelativeToTheModelsFolder)
{
    // The same name in the model's own folder is a decoy: it must not be the one loaded.
    write("Verdaxis/Models/leaf.tga", tgaFile(PixelImage{2, 2, std::vector<Pixel>(4, {10, 200, 30, 255})}, 3, false));
    write("Verdaxis/Models/Plant/leaf.tga",
          tgaFile(PixelImage{2, 2, std::vector<Pixel>(4, {250, 0, 250, 255})}, 3, false));
    write("Verdaxis/Models/Plant/plant.mtl", plantMtl);
    const std::string path = write("Verdaxis/Models/Plant/plant.obj", plantObj);
    Model model(program, nullptr);

    const std::string output = loadCapturingOutput(model, path);

    // On success the message is the path followed by a fixed phrase.
    EXPECT_EQ(output, "Verdaxis/Models/Plant/plant.obj: Import of mesh succeeded. \n");
    ASSERT_EQ(model.meshes.size(), 3u);
    types::MeshRenderer* leafA = meshWithColor(model, {0.25f, 0.75f, 0.5f, 1.0f});
    types::MeshRenderer* leafB = meshWithColor(model, {0.5f, 0.5f, 0.5f, 1.0f});
    types::MeshRenderer* stem = meshWithColor(model, {0.5f, 0.25f, 0.125f, 1.0f});
    ASSERT_TRUE(leafA && leafB && stem);
    EXPECT_EQ(stem->colorTexture, nullptr);
    ASSERT_NE(leafA->colorTexture, nullptr);
    ASSERT_NE(leafB->colorTexture, nullptr);
    // leafA and leafB share a file name, yet each gets its own Texture object.
    EXPECT_NE(leafA->colorTexture, leafB->colorTexture) << "each mesh loads its own copy";
    std::vector<Pixel> texels(4);
    // Reads back level 0 of leafA's texture. Its first texel must be the green of
    // Verdaxis/Models/leaf.tga.
    glBindTexture(GL_TEXTURE_2D, leafA->colorTexture->id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(texels[0], (Pixel{10, 200, 30, 255}));
    for (types::MeshRenderer* mesh : model.meshes) {
        EXPECT_EQ(mesh->shader, program);
        EXPECT_EQ(mesh->indexCount, 3u);
    }
    // The loader keeps the last target and path, but not the imported scene.
    EXPECT_EQ(loader.target, &model);
    EXPECT_EQ(loader.path, path);
    EXPECT_EQ(loader.scene, nullptr) << "the imported scene dies with the importer";
    // The test deletes the loaded textures itself.
    delete leafA->colorTexture;
    delete leafB->colorTexture;
}

// The collision mesh takes vertices three at a time, not through the index list. For case 2, the
// triangle gives 3 vertices and 3 indices, and the quad gives 4 vertices and 6 indices. That makes
// 9 indices but only 7 vertices, and 7 / 3 gives 2 collision triangles. In case 1, 6 + 9 vertices
// give 5 triangles.
TEST_F(ModelLoaderTest, CollisionTrianglesComeFromConsecutiveVertexTriplesOfAllMeshes)
{
    // Every OBJ face gets vertices of its own; the quad's four are shared by its two triangles.
    const struct {
        const char* name;
        const char* obj;
        size_t meshes;
        // The sum of indexCount over every mesh.
        unsigned int indices; // over all meshes
        // Expected getNumTriangles of the collision mesh.
        int collisionTriangles;
    } cases[] = {
        {"meshes of 6 and 9 vertices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                                       "o a\nusemtl a\nf 1 2 3\nf 2 4 3\n"
                                       "o b\nusemtl b\nf 1 2 3\nf 2 4 3\nf 1 2 4\n",
         2, 15, 5},
        {"a mesh of 7 vertices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 1 2 4 3\n", 1, 9, 2},
    };
    // Each case overwrites the same two files.
    for (const auto& c : cases) {
        write("Verdaxis/Models/shapes.mtl", "newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 1 0\n");
        const std::string path = write("Verdaxis/Models/shapes.obj", std::string("mtllib shapes.mtl\n") + c.obj);
        Model model(program, nullptr);
        // Frees the collision mesh the previous iteration's load left behind before load replaces
        // the pointer.
        delete loader.collisionMesh;

        loadCapturingOutput(model, path);

        EXPECT_EQ(model.meshes.size(), c.meshes) << c.name;
        unsigned int indices = 0;
        for (types::MeshRenderer* mesh : model.meshes)
            indices += mesh->indexCount;
        EXPECT_EQ(indices, c.indices) << c.name;
        ASSERT_NE(loader.collisionMesh, nullptr);
        EXPECT_EQ(loader.collisionMesh->getNumTriangles(), c.collisionTriangles) << c.name;
    }
}

// One triangle at the origin under a node translated by (0, 5, 0), with a diffuse colour of (0.1,
// 0.9, 0.4, 1).
const char* colladaTriangle = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_effects>
    <effect id="glow-effect"><profile_COMMON><technique sid="common"><phong>
      <diffuse><color>0.1 0.9 0.4 1</color></diffuse>
    </phong></technique></profile_COMMON></effect>
  </library_effects>
  <library_materials>
    <material id="glow-material"><instance_effect url="#glow-effect"/></material>
  </library_materials>
  <library_geometries>
    <geometry id="tri"><mesh>
      <source id="tri-pos">
        <float_array id="tri-pos-array" count="9">0 0 0 1 0 0 0 1 0</float_array>
        <technique_common><accessor source="#tri-pos-array" count="3" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common>
      </source>
      <vertices id="tri-vtx"><input semantic="POSITION" source="#tri-pos"/></vertices>
      <triangles material="mat" count="1">
        <input semantic="VERTEX" source="#tri-vtx" offset="0"/><p>0 1 2</p>
      </triangles>
    </mesh></geometry>
  </library_geometries>
  <library_visual_scenes><visual_scene id="scene">
    <node id="lifted"><translate>0 5 0</translate>
      <instance_geometry url="#tri"><bind_material><technique_common>
        <instance_material symbol="mat" target="#glow-material"/>
      </technique_common></bind_material></instance_geometry>
    </node>
  </visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

// The node's translation is baked into the vertices, so the corners (0,0,0), (1,0,0) and (0,1,0)
// arrive as (0,5,0), (1,5,0) and (0,6,0).
TEST_F(ModelLoaderTest, ColladaMeshArrivesInModelSpaceWithItsDiffuseColour)
{
    const std::string path = write("Verdaxis/Models/powerUp.dae", colladaTriangle);
    Model model(program, nullptr);

    const std::string output = loadCapturingOutput(model, path);

    EXPECT_EQ(output, path + ": Import of mesh succeeded. \n");
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_NE(meshWithColor(model, {0.1f, 0.9f, 0.4f, 1.0f}), nullptr);
    // The node's translation is already in the vertices, and so in the collision triangle.
    const std::vector<Triangle> triangles = trianglesOf(*loader.collisionMesh);
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0].corners[0], btVector3(0, 5, 0));
    EXPECT_EQ(triangles[0].corners[1], btVector3(1, 5, 0));
    EXPECT_EQ(triangles[0].corners[2], btVector3(0, 6, 0));
    // The GPU position buffer holds the same nine translated coordinates as the collision
    // triangle.
    EXPECT_EQ(bufferFloats(model.meshes[0]->positionBuffer), (std::vector<float>{0, 5, 0, 1, 5, 0, 0, 6, 0}));
}

// An OBJ with positions only. Three vertices give 9 zero normal floats, 6 zero uv floats and 9
// zero tangent floats.
TEST_F(ModelLoaderTest, MissingNormalsUvsAndTangentsBecomeZeros)
{
    Texture* bumps = solidTexture("bumps", {128, 128, 255, 255});
    const std::string path = write("Verdaxis/Models/bare.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // The Model's normal map is handed to every mesh the loader creates.
    Model model(program, bumps);

    loadCapturingOutput(model, path);

    ASSERT_EQ(model.meshes.size(), 1u);
    const types::MeshRenderer& mesh = *model.meshes[0];
    EXPECT_EQ(mesh.normalMap, bumps);
    EXPECT_EQ(bufferFloats(mesh.normalBuffer), std::vector<float>(9, 0.0f));
    EXPECT_EQ(bufferFloats(mesh.uvBuffer), std::vector<float>(6, 0.0f));
    ASSERT_NE(mesh.tangentBuffer, 0u) << "a model with a normal map always gets tangents";
    EXPECT_EQ(bufferFloats(mesh.tangentBuffer), std::vector<float>(9, 0.0f));
}

// Both a missing file and a truncated COLLADA file print the importer's reason. The meshes stay
// empty, but the loader still leaves a collision mesh with no triangles, so callers get a non-null
// pointer either way.
TEST_F(ModelLoaderTest, FailedImportPrintsTheImportersReasonAndLeavesAnEmptyCollisionMesh)
{
    const struct {
        const char* name;
        const char* content; // null: no file at all
    } cases[] = {
        {"missing.obj", nullptr},
        {"broken.dae", "<?xml version=\"1.0\"?><COLLADA version=\"1.4.1\"><library_geometries><geometry"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string("Verdaxis/Models/") + c.name;
        if (c.content)
            write(path, c.content);
        Model model(program, nullptr);
        delete loader.collisionMesh;

        const std::string output = loadCapturingOutput(model, path);

        // The regex requires a non-empty reason between the fixed prefix and the trailing space
        // and newline.
        EXPECT_THAT(output, ::testing::MatchesRegex(path + ": Failed to load mesh: .+ \n")) << c.name;
        EXPECT_TRUE(model.meshes.empty()) << c.name;
        ASSERT_NE(loader.collisionMesh, nullptr) << c.name;
        EXPECT_EQ(loader.collisionMesh->getNumTriangles(), 0) << c.name;
    }
}

// A valid triangle before the NUL: the file is refused as a whole, not imported up to it. The
// importer reads OBJ text under any of these names (by its extension in any case, or by its
// content), so the name decides nothing.
TEST_F(ModelLoaderTest, ModelTextWithANulByteIsRefusedBeforeTheImporterSeesItWhateverItsName)
{
    for (const char* name : {"nul.obj", "UP.OBJ", "noextension", "powerUp2.dae"}) {
        const std::string path = std::string("Verdaxis/Models/") + name;
        // The text is valid OBJ up to the embedded NUL. std::string keeps the NUL, so the file
        // really contains it.
        write(path, std::string("o a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 0.1") + '\0' + " 0 0\n");
        Model model(program, nullptr);
        delete loader.collisionMesh;

        EXPECT_EQ(loadCapturingOutput(model, path), path + ": Failed to load mesh: NUL byte in model text \n") << name;
        EXPECT_TRUE(model.meshes.empty()) << name;
        ASSERT_NE(loader.collisionMesh, nullptr) << name;
        EXPECT_EQ(loader.collisionMesh->getNumTriangles(), 0) << name;
    }
}

// The importer opens an OBJ file's material library itself; a damaged one is refused like the
// model would be, and the model imports without its materials.
TEST_F(ModelLoaderTest, AMaterialLibraryWithANulByteIsNeverParsed)
{
    // The MTL breaks off with a NUL inside leafA's Kd line. If any of it were parsed, leafA's
    // first two components would show up.
    write("Verdaxis/Models/plant.mtl", std::string("newmtl leafA\nKd 0.25 0.75") + '\0' + " 0.5\n");
    const std::string path = write("Verdaxis/Models/plant.obj", plantObj);
    Model model(program, nullptr);

    EXPECT_EQ(loadCapturingOutput(model, path), path + ": Import of mesh succeeded. \n");
    ASSERT_EQ(model.meshes.size(), 3u);
    // No mesh may carry the colour from the refused library.
    for (const types::MeshRenderer* mesh : model.meshes)
        EXPECT_FALSE(mesh->color.r == 0.25f && mesh->color.g == 0.75f) << "a material of the refused library";
}

// Point and line elements load as meshes with no triangle indices. Drawing them must change no
// pixel and raise no GL error.
TEST_F(ModelLoaderTest, PointsAndLinesLoadWithoutTrianglesAndDrawNothing)
{
    const std::string path = write("Verdaxis/Models/wire.obj",
                                   "v -1 -1 0\nv 1 -1 0\nv 0 1 0\nv 0 0 0\np 1 2 3\nl 1 4\nl 2 4\n");
    Model model(program, nullptr);

    const std::string output = loadCapturingOutput(model, path);

    EXPECT_EQ(output, path + ": Import of mesh succeeded. \n");
    ASSERT_FALSE(model.meshes.empty());
    // A 64-pixel target, sampled below on a 3 by 3 grid at 16, 32 and 48.
    const OffscreenTarget target(64);
    show(program, ShowColor);
    for (types::MeshRenderer* mesh : model.meshes) {
        EXPECT_EQ(mesh->indexCount, 0u);
        mesh->draw(glm::mat4(1.0f));
    }
    for (const int y : {16, 32, 48})
        for (const int x : {16, 32, 48})
            EXPECT_EQ(target.pixel(x, y), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A caller can take the collision mesh and own it. The next load must create a new one and leave
// the taken mesh intact; corner 1 is still (1, 0, 0) from "v 1 0 0".
TEST_F(ModelLoaderTest, NextLoadReplacesTheCollisionMeshButLeavesTheTakenOneValid)
{
    const std::string path = write("Verdaxis/Models/one.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Model first(program, nullptr);
    Model second(program, nullptr);
    loadCapturingOutput(first, path);
    // From here the test owns the first mesh, so the fixture never deletes it.
    const std::unique_ptr<btTriangleMesh> taken(loader.collisionMesh);

    loadCapturingOutput(second, path);

    EXPECT_NE(loader.collisionMesh, taken.get());
    EXPECT_EQ(taken->getNumTriangles(), 1);
    EXPECT_EQ(trianglesOf(*taken)[0].corners[1], btVector3(1, 0, 0));
    EXPECT_EQ(first.meshes.size(), 1u);
    EXPECT_EQ(second.meshes.size(), 1u);
}

}
