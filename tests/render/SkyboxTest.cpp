/*
 * Draws the skybox into a 64 by 64 offscreen target and checks its pixels against six solid-colour
 * faces. SetUp writes one 4 by 4 TGA per face, builds the skybox program and points the game state
 * at the camera and program. makeSky then builds the Skybox, records what its constructor printed
 * and registers it, so it must run before any drawSkybox call. TearDown returns depth and culling
 * state to GL's defaults.
 */
#include "render/Skybox.h"

#include "SceneFixture.h"
#include "app/GameState.h"
#include "support/OffscreenTarget.h"
#include "world/Camera.h"

#include <array>
#include <memory>

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {

// Side of the square target; the centre pixel is (32, 32).
constexpr int targetSize = 64;

// The faces in the order the game passes them: the two X files cross over.
const std::array<std::string, 6> faceFiles{"pink_planet_neg_x.tga", "pink_planet_pos_x.tga",
                                           "pink_planet_pos_y.tga", "pink_planet_neg_y.tga",
                                           "pink_planet_pos_z.tga", "pink_planet_neg_z.tga"};
// faceColours[i] fills faceFiles[i]; all six differ, so one pixel tells which file is showing.
const std::array<Pixel, 6> faceColours{Pixel{255, 0, 0, 255},   Pixel{0, 255, 0, 255},   Pixel{0, 0, 255, 255},
                                       Pixel{255, 255, 0, 255}, Pixel{0, 255, 255, 255}, Pixel{255, 0, 255, 255}};

class SkyboxTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        for (size_t i = 0; i < 6; ++i)
            files.write("sky/" + faceFiles[i], tgaFile(PixelImage{4, 4, std::vector<Pixel>(16, faceColours[i])}, 3, false));
        skyProgram = std::make_unique<Shader>("Verdaxis/Shader/Skybox.vertex", "Verdaxis/Shader/Skybox.fragment", &light);
        camera.aspectRatio = 1.0f;
        gameState.camera = &camera;
        // The game state holds raw pointers to the camera and to the program owned by skyProgram,
        // both living as long as the fixture.
        gameState.skyboxShader = skyProgram.get();
        // The fixed state the game sets before anything draws.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
    }
    void TearDown() override
    {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
    }
    // The game state keeps only the address, so the caller must keep the returned Skybox alive
    // while drawing.
    std::unique_ptr<Skybox> makeSky()
    {
        CaptureStdout();
        auto sky = std::make_unique<Skybox>(files.path() + "/sky/", faceFiles);
        printed = GetCapturedStdout();
        gameState.skybox = sky.get();
        return sky;
    }
    Pixel centre(const OffscreenTarget& target) const { return target.pixel(targetSize / 2, targetSize / 2); }

    std::unique_ptr<Shader> skyProgram;
    Camera camera;
    std::string printed;
};

TEST_F(SkyboxTest, BuildsTheCubeAndPrintsTheFirstFacePath)
{
    const std::unique_ptr<Skybox> sky = makeSky();

    // Only the first face's path is printed, followed by a newline.
    EXPECT_EQ(printed, files.path() + "/sky/pink_planet_neg_x.tga\n");
    EXPECT_EQ(sky->facePaths[5], files.path() + "/sky/pink_planet_neg_z.tga");
    EXPECT_EQ(sky->shader, skyProgram.get());
    EXPECT_NE(sky->cameraLocation, -1);
    GLint bytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, sky->vertexBuffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(bytes, 432);
    EXPECT_TRUE(glIsTexture(sky->cubeMap));
}

TEST_F(SkyboxTest, EachViewingDirectionShowsItsFaceFromTheSecondDrawOfAFrame)
{
    const std::unique_ptr<Skybox> sky = makeSky();
    const OffscreenTarget target(targetSize);
    // Yaw turns from -Z towards +X; a positive pitch looks down.
    const struct {
        const char* direction;
        float yaw;
        float pitch;
        size_t face;
    } views[] = {
        {"+X", 90, 0, 0}, {"-X", 270, 0, 1}, {"+Y", 0, -90, 2}, {"-Y", 0, 90, 3}, {"+Z", 180, 0, 4}, {"-Z", 0, 0, 5},
    };
    drawSkybox();
    EXPECT_EQ(centre(target), (Pixel{0, 0, 0, 255})) << "the very first draw has no matrix yet";
    for (const auto& view : views) {
        camera.yaw = view.yaw;
        camera.pitch = view.pitch;
        // The target is cleared before each view, so the first draw after a change must not yet
        // show the new face, and the second must.
        target.clear();
        drawSkybox();
        EXPECT_NE(centre(target), faceColours[view.face]) << view.direction << ": the first draw lags a frame";
        drawSkybox();
        EXPECT_EQ(centre(target), faceColours[view.face]) << view.direction;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyboxTest, MovingTheEyeLeavesTheSkyUnchanged)
{
    const std::unique_ptr<Skybox> sky = makeSky();
    const OffscreenTarget target(targetSize);
    camera.yaw = 45.0f; // a corner between two faces, so both show
    drawSkybox();
    drawSkybox();
    // 24 pixels either side of the centre on the middle row; at yaw 45 these fall on different
    // faces.
    const Pixel left = target.pixel(8, 32);
    const Pixel right = target.pixel(56, 32);
    EXPECT_NE(left, right);

    // Only the eye moves, so the view direction, and with it both pixels, must stay the same.
    camera.position = {30.0f, -4.0f, 12.0f};
    target.clear();
    drawSkybox();
    drawSkybox();

    EXPECT_EQ(target.pixel(8, 32), left);
    EXPECT_EQ(target.pixel(56, 32), right);
}

TEST_F(SkyboxTest, LeavesDepthWritesOnWhateverItFound)
{
    const std::unique_ptr<Skybox> sky = makeSky();
    const OffscreenTarget target(targetSize);
    // Both starting masks must end with depth writes on and the depth test still enabled.
    for (const GLboolean before : {GLboolean{GL_FALSE}, GLboolean{GL_TRUE}}) {
        glDepthMask(before);
        drawSkybox();
        GLboolean after = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &after);
        EXPECT_EQ(after, GL_TRUE);
        GLboolean depthTest = GL_FALSE;
        glGetBooleanv(GL_DEPTH_TEST, &depthTest);
        EXPECT_EQ(depthTest, GL_TRUE);
    }
}

TEST_F(SkyboxTest, DestructionReleasesItsGpuObjectsButNotTheProgram)
{
    auto sky = makeSky();
    const GLuint cubeMap = sky->cubeMap;
    const GLuint vertexArray = sky->vertexArray;
    const GLuint vertexBuffer = sky->vertexBuffer;

    sky.reset();

    EXPECT_FALSE(glIsTexture(cubeMap));
    EXPECT_FALSE(glIsVertexArray(vertexArray));
    EXPECT_FALSE(glIsBuffer(vertexBuffer));
    // The program belongs to skyProgram, not to the Skybox, so it outlives it.
    EXPECT_TRUE(glIsProgram(skyProgram->program));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}
