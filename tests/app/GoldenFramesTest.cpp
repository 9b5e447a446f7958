// Golden frames: fixed scenes of the whole game, drawn through its own frame loop on the real
// driver at 1024 x 768 with fixed time steps and scripted input, compared with the reference
// pictures in golden/ beside this file. They are the proof that reshaping the code changed nothing on screen.
//
// A frame passes while no pixel differs from the reference by more than `maximumDelta` and the
// pixels differ by no more than `meanDelta` on average; a pixel's difference is the mean of its
// three colour channels' absolute differences, 0 to 255. On a failure the test writes the frame
// it drew and a difference picture to "golden-frames/" in the build folder.
//
// After a change that is meant to alter the picture, regenerate the references (and look at them
// before committing them):
//   VERDAXIS_GOLDEN_UPDATE=1 xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build -R GoldenFrames
#include "support/Files.h"
#include "support/GameFixture.h"
#include "support/ImageFiles.h"

#include "app/GameFrameSteps.h"
#include "app/GameState.h"
#include "text/Hud.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// On llvmpipe the frames came out identical to the references in every run measured, with one
// rasteriser thread and with the default count, alone and beside other test processes on a
// loaded machine. The margin is for another processor's vector width in the same driver; it is
// far below what a rock moved by a fifth of a unit, the glow blur left out or the ice blended
// another way change (maximum deltas of 80 and more).
constexpr double maximumDelta = 3.0;
constexpr double meanDelta = 0.01;

// Differences are scaled by this in the difference picture, so small ones show.
constexpr int differenceGain = 8;

bool keepNextFrame = false;
PixelImage keptFrame;

// The finished frame in the window's back buffer, read before the swap, top row first.
PixelImage readBackBuffer()
{
    GLint readFramebuffer = 0;
    GLint readBuffer = 0;
    GLint packAlignment = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);

    const int width = gameState.windowWidth;
    const int height = gameState.windowHeight;
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());

    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

    PixelImage image{width, height, {}};
    image.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &bytes[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            image.pixels.push_back(Pixel{p[0], p[1], p[2], 255});
        }
    }
    return image;
}

// The game's HUD step, then the frame as the player would see it after the swap.
void drawHudAndKeepFrame()
{
    Hud::draw();
    if (!keepNextFrame)
        return;
    keepNextFrame = false;
    keptFrame = readBackBuffer();
}

bool writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << content;
    return static_cast<bool>(file);
}

// An empty image when the file is missing or no PNG.
PixelImage readPng(const std::filesystem::path& path)
{
    const std::string content = readFile(path);
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* decoded = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(content.data()),
                                                   static_cast<int>(content.size()), &width, &height, &channels, 3);
    if (!decoded)
        return {};
    PixelImage image{width, height, {}};
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t at = 0; at < count; ++at)
        image.pixels.push_back(Pixel{decoded[at * 3], decoded[at * 3 + 1], decoded[at * 3 + 2], 255});
    stbi_image_free(decoded);
    return image;
}

double pixelDelta(const Pixel& one, const Pixel& other)
{
    return (std::abs(one.r - other.r) + std::abs(one.g - other.g) + std::abs(one.b - other.b)) / 3.0;
}

struct Comparison {
    double maximum = 0.0;
    double mean = 0.0;
    PixelImage difference;
};

Comparison compare(const PixelImage& actual, const PixelImage& expected)
{
    Comparison result;
    result.difference = PixelImage{actual.width, actual.height, {}};
    double sum = 0.0;
    for (size_t at = 0; at < actual.pixels.size(); ++at) {
        const double delta = pixelDelta(actual.pixels[at], expected.pixels[at]);
        result.maximum = std::max(result.maximum, delta);
        sum += delta;
        const auto shade = static_cast<std::uint8_t>(std::min(255.0, delta * differenceGain));
        result.difference.pixels.push_back(Pixel{shade, shade, shade, 255});
    }
    result.mean = sum / static_cast<double>(actual.pixels.size());
    return result;
}

class GoldenFrames : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The same frame loop the fixture made, with the HUD step that also keeps a frame.
        delete loop;
        FrameSteps steps = gameFrameSteps();
        steps.drawHud = drawHudAndKeepFrame;
        loop = new FrameLoop(gameState, steps);
        loop->start(now);
        keepNextFrame = false;
    }

    // Runs one more frame and compares what it shows with the reference `name`.png.
    void expectFrameMatches(const std::string& name)
    {
        keepNextFrame = true;
        runFrame();
        ASSERT_FALSE(keepNextFrame) << "the frame reached the HUD step";

        const std::filesystem::path reference = std::filesystem::path(VERDAXIS_GOLDEN_DIR) / (name + ".png");
        if (std::getenv("VERDAXIS_GOLDEN_UPDATE")) {
            ASSERT_TRUE(writeFile(reference, pngFile(keptFrame, 3))) << reference;
            GTEST_SKIP() << "reference written: " << reference;
        }

        const PixelImage expected = readPng(reference);
        ASSERT_FALSE(expected.pixels.empty())
            << "no reference " << reference << ": regenerate with VERDAXIS_GOLDEN_UPDATE=1";
        ASSERT_EQ(expected.width, keptFrame.width);
        ASSERT_EQ(expected.height, keptFrame.height);

        const Comparison result = compare(keptFrame, expected);
        RecordProperty(name + "_maximum_delta", std::to_string(result.maximum));
        RecordProperty(name + "_mean_delta", std::to_string(result.mean));
        std::printf("golden frame %s: maximum delta %.4f, mean delta %.6f\n", name.c_str(), result.maximum,
                    result.mean);
        if (result.maximum <= maximumDelta && result.mean <= meanDelta)
            return;

        const std::filesystem::path failures = std::filesystem::path(VERDAXIS_RUN_DIR) / "golden-frames";
        const std::filesystem::path actualFile = failures / (name + "-actual.png");
        const std::filesystem::path differenceFile = failures / (name + "-difference.png");
        writeFile(actualFile, pngFile(keptFrame, 3));
        writeFile(differenceFile, pngFile(result.difference, 3));
        ADD_FAILURE() << name << " differs from " << reference << ": maximum delta " << result.maximum
                      << " (at most " << maximumDelta << "), mean delta " << result.mean << " (at most "
                      << meanDelta << "). The frame drawn is " << actualFile << ", the difference ("
                      << differenceGain << " times brighter) " << differenceFile;
    }

    // Turns the view by `pixels` of horizontal cursor travel, a few pixels a frame as a hand moves.
    void turn(int pixels, int frames)
    {
        const CursorCentre centre = cursorCentre(gameState.windowWidth, gameState.windowHeight);
        for (int frame = 0; frame < frames; ++frame) {
            moveCursor(centre.x + pixels / frames, centre.y);
            runFrame();
        }
    }
};

TEST_F(GoldenFrames, StartView)
{
    settle();
    expectFrameMatches("start-view");
}

TEST_F(GoldenFrames, WireframeView)
{
    settle();
    tap(GLFW_KEY_F3);
    expectFrameMatches("wireframe-view");
}

TEST_F(GoldenFrames, TurnedViewWithTheChargedSaberSwinging)
{
    // The power-up above the ice block, straight behind the start, charges the saber.
    ASSERT_TRUE(walkTo(0.0f, 10.0f, 0.15f, 300)) << "stuck at " << playerPosition().x << ", " << playerPosition().z;
    runFrames(10);
    hold(GLFW_KEY_SPACE);
    for (int frame = 0; frame < 45 && !gameState.player->charged; ++frame)
        runFrame();
    release(GLFW_KEY_SPACE);
    ASSERT_TRUE(gameState.player->charged);
    settle();
    turn(150, 5);
    hold(GLFW_KEY_F);
    runFrames(4);
    expectFrameMatches("charged-saber");
    release(GLFW_KEY_F);
}

TEST_F(GoldenFrames, IceBlockUpClose)
{
    ASSERT_TRUE(walkTo(0.0f, 6.5f, 0.15f, 300)) << "stuck at " << playerPosition().x << ", " << playerPosition().z;
    // About face: the ice block lies ahead.
    turn(900, 9);
    settle();
    expectFrameMatches("ice-block");
}

}
