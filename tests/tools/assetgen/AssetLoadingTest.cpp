// The generated images and the font through the game's own loaders, on the real driver.
#include "support/GlContext.h"

#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "text/Text.h"

#include <btBulletCollisionCommon.h>

#include <GL/glew.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string skyFolder = "Verdaxis/Models/skybox/";

// The files in the order the skybox hands them to faces +X, -X, +Y, -Y, +Z, -Z: the two X
// files go to the faces opposite their names.
std::array<std::string, 6> skyFaces(bool crossedX)
{
    // Listed in the crossed order: slot 0 (+X) gets the neg_x file and slot 1 (-X) gets the pos_x
    // file, while the other four files go to the faces their names give.
    std::array<std::string, 6> names = {"pink_planet_neg_x.tga", "pink_planet_pos_x.tga", "pink_planet_pos_y.tga",
                                        "pink_planet_neg_y.tga", "pink_planet_pos_z.tga", "pink_planet_neg_z.tga"};
    // With crossedX false, the two X files are swapped back so each file lands on the face its
    // name gives; the second sky test uses this order to show that the seam measure can fail.
    if (!crossedX)
        std::swap(names[0], names[1]);
    // The folder prefix is added after any swap, so both orders come back as full relative paths.
    for (std::string& name : names)
        name = skyFolder + name;
    return names;
}

// OpenGL's cube-map lookup (face by major axis, then s and t from the other two components)
// and its inverse, straight from the OpenGL cube-map table.
struct FaceTexel {
    int face;
    float s;
    float t;
};

// Picks the face by the largest absolute component, and the >= comparisons send ties to X before Y
// and Y before Z; sc and tc fall in [-1, 1] and are mapped to s and t in [0, 1]. Example: d = (1,
// 0, 0.5) gives face 0, sc = -0.5, tc = 0, ma = 1, so s = 0.25 and t = 0.5.
FaceTexel lookUp(const glm::vec3& d)
{
    const glm::vec3 a = glm::abs(d);
    float sc, tc, ma;
    int face;
    if (a.x >= a.y && a.x >= a.z) {
        face = d.x > 0 ? 0 : 1;
        sc = d.x > 0 ? -d.z : d.z;
        tc = -d.y;
        ma = a.x;
    } else if (a.y >= a.z) {
        face = d.y > 0 ? 2 : 3;
        sc = d.x;
        tc = d.y > 0 ? d.z : -d.z;
        ma = a.y;
    } else {
        face = d.z > 0 ? 4 : 5;
        sc = d.z > 0 ? d.x : -d.x;
        tc = -d.y;
        ma = a.z;
    }
    return {face, 0.5f * (sc / ma + 1.0f), 0.5f * (tc / ma + 1.0f)};
}

// Undoes lookUp face by face: face 0 with s = 0.25 and t = 0.5 gives sc = -0.5, tc = 0 and the
// direction (1, 0, 0.5) from the example above. An s or t outside [0, 1] gives a direction past
// the face's edge whose major axis belongs to a neighbouring face, and meanSeamStep depends on
// that.
glm::vec3 directionOf(int face, float s, float t)
{
    const float sc = 2.0f * s - 1.0f;
    const float tc = 2.0f * t - 1.0f;
    switch (face) {
    case 0: return {1.0f, -tc, -sc};
    case 1: return {-1.0f, -tc, sc};
    case 2: return {sc, 1.0f, tc};
    case 3: return {sc, -1.0f, -tc};
    case 4: return {sc, -tc, 1.0f};
    // Face 5 and any other value take this branch.
    default: return {-sc, -tc, -1.0f};
    }
}

// The cube map as the driver holds it: per face, rows in t order, RGB bytes.
struct CubeTexels {
    // Edge length in texels, read from the +X face only and used for all six, so every face is
    // assumed to be a square of this size.
    int size = 0;
    // Each face holds size * size * 3 bytes, row after row, with no padding between rows.
    std::array<std::vector<std::uint8_t>, 6> faces;

    glm::vec3 at(int face, int column, int row) const
    {
        // The clamp keeps indices from neighbouring-face lookups inside the face: an s or t of
        // exactly 1.0 scales to size, and the clamp pulls it back to size - 1.
        column = std::clamp(column, 0, size - 1);
        row = std::clamp(row, 0, size - 1);
        // The row stride is size * 3 bytes with no padding, which matches the pack alignment of 1
        // that readCube sets before reading.
        const std::uint8_t* p = &faces[face][(static_cast<std::size_t>(row) * size + column) * 3];
        // Channels stay in 0-255 units rather than being normalised, so the step thresholds below
        // are in byte units.
        return {p[0], p[1], p[2]};
    }
};

CubeTexels readCube(GLuint cube)
{
    CubeTexels texels;
    // The binding is reset to 0 at the end, not restored to whatever was bound before.
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &texels.size);
    // Packing rows at byte alignment keeps RGB rows tight even when size * 3 is not a multiple of
    // 4. The setting stays in the context after this function returns.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int face = 0; face < 6; ++face) {
        texels.faces[face].resize(static_cast<std::size_t>(texels.size) * texels.size * 3);
        // The six face targets are consecutive enum values starting at POSITIVE_X, so face index 0
        // to 5 means +X, -X, +Y, -Y, +Z, -Z.
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.faces[face].data());
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texels;
}

// Mean absolute channel difference: (10, 20, 30) against (13, 20, 24) gives (3 + 0 + 6) / 3 = 3.
float difference(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = glm::abs(a - b);
    return (d.x + d.y + d.z) / 3.0f;
}

// Mean colour step from every edge texel to the texel just across the edge on the
// neighbouring face, found through the driver's own lookup rules.
float meanSeamStep(const CubeTexels& cube)
{
    const float n = static_cast<float>(cube.size);
    double sum = 0.0;
    int count = 0;
    for (int face = 0; face < 6; ++face) {
        for (int i = 0; i < cube.size; ++i) {
            // The centre of texel i along the edge, in s or t units.
            const float along = (static_cast<float>(i) + 0.5f) / n;
            // The four edge texels at position i are column 0, column size - 1, row 0 and row size
            // - 1; entry k of beyond is the point half a texel outside edge k.
            const std::array<std::array<int, 2>, 4> edgeTexels = {{{0, i}, {cube.size - 1, i}, {i, 0}, {i, cube.size - 1}}};
            const std::array<glm::vec2, 4> beyond = {glm::vec2(-0.5f / n, along), glm::vec2(1.0f + 0.5f / n, along),
                                                     glm::vec2(along, -0.5f / n), glm::vec2(along, 1.0f + 0.5f / n)};
            for (int edge = 0; edge < 4; ++edge) {
                // Turning the outside point into a direction and back through the lookup gives the
                // face and texel coordinates of the texel just across the edge.
                const FaceTexel across = lookUp(directionOf(face, beyond[edge].x, beyond[edge].y));
                const glm::vec3 inside = cube.at(face, edgeTexels[edge][0], edgeTexels[edge][1]);
                // Multiplying s and t by n and truncating gives a texel index; at() clamps the
                // value n, which occurs when s or t is exactly 1.0.
                const glm::vec3 outside = cube.at(across.face, static_cast<int>(across.s * n), static_cast<int>(across.t * n));
                sum += difference(inside, outside);
                ++count;
            }
        }
    }
    // Four pairs are counted per edge texel of each face, so a 512-texel cube averages over 6 *
    // 512 * 4 = 12288 pairs.
    return static_cast<float>(sum / count);
}

// Mean colour step between neighbouring texels inside the faces: what a seamless edge
// should look like.
float meanInteriorStep(const CubeTexels& cube)
{
    double sum = 0.0;
    int count = 0;
    for (int face = 0; face < 6; ++face) {
        // Only every seventh row is sampled, starting at row 1. Stopping one short of the last
        // column keeps column + 1 inside the face, so a 512 face gives 73 rows of 510 pairs.
        for (int row = 1; row < cube.size - 1; row += 7) {
            for (int column = 1; column < cube.size - 1; ++column) {
                sum += difference(cube.at(face, column, row), cube.at(face, column + 1, row));
                ++count;
            }
        }
    }
    return static_cast<float>(sum / count);
}

class GeneratedAssetsOnTheDriver : public GlTest {};

} // namespace

TEST_F(GeneratedAssetsOnTheDriver, TheSkyFacesAreEqualSquaresThatMeetWithoutSeams)
{
    const GLuint cube = loadCubeMap(skyFaces(true));
    // Zero is never a valid texture name, so it marks a failed load.
    ASSERT_NE(cube, 0u);
    const CubeTexels texels = readCube(cube);
    EXPECT_GE(texels.size, 512);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    for (int face = 0; face < 6; ++face) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, texels.size) << "face " << face;
        EXPECT_EQ(height, texels.size) << "face " << face;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    const float interior = meanInteriorStep(texels);
    const float seam = meanSeamStep(texels);
    // Seams may be up to twice the interior step plus one byte: an interior step of 3 allows a
    // seam step of up to 7. The extra one keeps an almost flat sky from failing on rounding.
    EXPECT_LT(seam, 2.0f * interior + 1.0f) << "interior step " << interior;
    glDeleteTextures(1, &cube);
    // glGetError reports flags raised since its last call, so an error from loading, reading or
    // deleting shows up here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The same measure on faces loaded the way their names suggest: it must find the seams the
// crossed order avoids, or the test above proves nothing.
TEST_F(GeneratedAssetsOnTheDriver, TheSkyShowsSeamsWhenTheXFacesAreNotCrossed)
{
    const GLuint cube = loadCubeMap(skyFaces(false));
    const CubeTexels texels = readCube(cube);
    // Uses the same threshold with the comparison reversed, so between them the two tests show
    // that the threshold tells the two orders apart.
    EXPECT_GT(meanSeamStep(texels), 2.0f * meanInteriorStep(texels) + 1.0f);
    glDeleteTextures(1, &cube);
}

// Normal maps decode to mostly-upright tangent-space normals (blue), with as much tilt one way
// as the other, since their height fields tile.
TEST_F(GeneratedAssetsOnTheDriver, EveryImageDecodesThroughTheTextureLoader)
{
    struct Case {
        const char* path;
        int size;
        bool normalMap;
    };
    const Case cases[] = {
        {"Verdaxis/Models/Rock1/misc01n.jpg", 512, true},
        {"Verdaxis/Models/Rock1/NormalMap.jpg", 512, true},
        {"Verdaxis/Models/rock/paving02n.jpg", 512, true},
        {"Verdaxis/Models/rock/stone10n.jpg", 512, true},
        {"Verdaxis/Models/IceBlock/Killer_Frost_Ice_Block_N.tga", 512, true},
        {"Verdaxis/Models/plant_leaf.jpg", 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Texture texture(c.path);
        EXPECT_EQ(texture.width, c.size);
        EXPECT_EQ(texture.height, c.size);
        // 24 bits means three channels and no alpha.
        EXPECT_EQ(texture.bitsPerPixel, 24);
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(c.size) * c.size * 3);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        // Byte alignment keeps rows tight, as in readCube.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glm::dvec3 mean(0.0);
        for (std::size_t i = 0; i < texels.size(); i += 3)
            mean += glm::dvec3(texels[i], texels[i + 1], texels[i + 2]) / 255.0;
        // Divides by the texel count to give mean channel values in [0, 1].
        mean /= static_cast<double>(texels.size() / 3);
        if (c.normalMap) {
            // Doubling and subtracting one turns blue back into the normal's z in [-1, 1]; above
            // 0.85 needs a mean blue above 0.925.
            EXPECT_GT(mean.z * 2.0 - 1.0, 0.85);
            // A mean of 0.5 decodes to zero tilt, so tilt in one direction cancels tilt in the
            // other.
            EXPECT_NEAR(mean.x, 0.5, 0.03);
            EXPECT_NEAR(mean.y, 0.5, 0.03);
        } else {
            EXPECT_GT(mean.y, mean.x + 0.15) << "leaves are green";
            EXPECT_GT(mean.y, mean.z + 0.15);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GeneratedAssetsOnTheDriver, TheFontLoadsEveryCharacterTheHudUses)
{
    Light light;
    Shader textShader("Verdaxis/Shader/TextShader.vertex", "Verdaxis/Shader/TextShader.fragment", &light);
    // Stdout is captured around construction because loading problems are checked only through the
    // printed output.
    testing::internal::CaptureStdout();
    const Text text(1024, 768, &textShader);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.find("ERROR::FREETY"), std::string::npos) << output;
    // 128 entries means one glyph per 7-bit character code.
    ASSERT_EQ(text.glyphs.size(), 128u);
    for (const char c : std::string("YOU WIN LOOSE Verdaxis | FPS: 0123456789/ plant slots are taken. F9 - ON OFF")) {
        const Text::Glyphs& glyph = text.glyphs.at(c);
        // Even the space needs a positive advance, or the text that follows it would not move
        // along.
        EXPECT_GT(glyph.advance, 0u) << "'" << c << "'";
        // A space may have an empty bitmap, so only the other characters must have a nonzero area.
        if (c != ' ') {
            EXPECT_GT(glyph.size.x * glyph.size.y, 0) << "'" << c << "'";
        }
    }
}

// Each model with the program and normal map the scene gives it: imported without a failure
// line, one mesh per material, every colour opaque (the ice block's blending relies on a
// source alpha of 1) and the plant's leaf texture found under "Verdaxis/Models/".
TEST_F(GeneratedAssetsOnTheDriver, EveryModelImportsThroughTheModelLoader)
{
    // Declared before the shaders, so it is destroyed after every shader that holds a pointer to
    // it.
    Light light;
    auto program = [&](const std::string& name, const std::string& fragment = "") {
        // The fragment name defaults to the vertex name when none is given.
        return std::make_unique<Shader>("Verdaxis/Shader/" + name + ".vertex",
                                        "Verdaxis/Shader/" + (fragment.empty() ? name : fragment) + ".fragment", &light);
    };
    const auto textureShader = program("TextureShader");
    const auto colorShader = program("ColorShader");
    const auto glowShader = program("GlowShader");
    const auto normalMappingShader = program("NormalMappingShader");
    struct Case {
        const char* file;
        Shader* shader;
        const char* normalMap;
        std::size_t meshes;
        bool collides;
    };
    const Case cases[] = {
        {"Verdaxis/Models/Rock1/Rock3.obj", normalMappingShader.get(), "Verdaxis/Models/Rock1/misc01n.jpg", 1, true},
        {"Verdaxis/Models/powerUp2.dae", glowShader.get(), nullptr, 2, false},
        {"Verdaxis/Models/Rock1/Rock2.obj", normalMappingShader.get(), "Verdaxis/Models/Rock1/NormalMap.jpg", 1, true},
        {"Verdaxis/Models/rock/cylinder1.obj", normalMappingShader.get(), "Verdaxis/Models/rock/paving02n.jpg", 1, true},
        {"Verdaxis/Models/rock/rock.obj", normalMappingShader.get(), "Verdaxis/Models/rock/stone10n.jpg", 1, false},
        {"Verdaxis/Models/plant.obj", textureShader.get(), nullptr, 1, false},
        {"Verdaxis/Models/flower2.obj", colorShader.get(), nullptr, 3, false},
        {"Verdaxis/Models/lightsaber2.obj", colorShader.get(), nullptr, 3, false},
        {"Verdaxis/Models/lightsaber2.obj", glowShader.get(), nullptr, 3, false},
        {"Verdaxis/Models/robot_no_arm2.obj", colorShader.get(), nullptr, 4, false},
        {"Verdaxis/Models/right_arm2.obj", colorShader.get(), nullptr, 3, false},
        {"Verdaxis/Models/left_arm2.obj", colorShader.get(), nullptr, 3, false},
        {"Verdaxis/Models/IceBlock/iceBlock.obj", normalMappingShader.get(),
         "Verdaxis/Models/IceBlock/Killer_Frost_Ice_Block_N.tga", 1, true},
    };
    // One loader serves every case; the collision mesh it leaves behind is freed and cleared at
    // the end of each iteration.
    ModelLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The normal map is owned here and outlives the model within each iteration; the pointer
        // is null when the case has none.
        const std::unique_ptr<Texture> normalMap(c.normalMap ? new Texture(c.normalMap) : nullptr);
        Model model(c.shader, normalMap.get());
        testing::internal::CaptureStdout();
        loader.load(&model, c.file);
        const std::string output = testing::internal::GetCapturedStdout();
        // The output must equal exactly one success line for this file, so any warning or extra
        // line fails the case.
        EXPECT_EQ(output, std::string(c.file) + ": Import of mesh succeeded. \n");
        ASSERT_EQ(model.meshes.size(), c.meshes);
        for (const types::MeshRenderer* mesh : model.meshes) {
            EXPECT_EQ(mesh->color.a, 1.0f);
            // Requiring a colour sum above 0.1 rules out materials that import as black.
            EXPECT_GT(mesh->color.r + mesh->color.g + mesh->color.b, 0.1f);
            // Only meshes drawn with the texture program may carry a colour texture, and each of
            // them must have one.
            EXPECT_EQ(mesh->colorTexture != nullptr, c.shader == textureShader.get());
        }
        ASSERT_NE(loader.collisionMesh, nullptr);
        if (c.collides) {
            // Only models used as bodies need more than 100 triangles; the others need just a
            // non-null mesh.
            EXPECT_GT(loader.collisionMesh->getNumTriangles(), 100);
        }
        delete loader.collisionMesh;
        // Clearing the pointer keeps a stale mesh from being seen or deleted twice if a later load
        // leaves it unset.
        loader.collisionMesh = nullptr;
    }
}
