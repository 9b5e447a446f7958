/*
 * Tests the blur and composite post-processing shaders by drawing a full-screen quad into an
 * offscreen target and reading its pixels back. Each case builds grey input images with `image`,
 * uploads them through the fixture's `texture`, and runs one pass: `blur` for the
 * Horizentrale_Gauss shader, `composite` in the derived fixture for the final mix. Every texture
 * made through `texture` is recorded so that TearDown can delete it after each case. Samplers must
 * be bound after `glUseProgram`, because `glUniform1i` writes to the program in use.
 */
#include "render/Light.h"
#include "render/Shader.h"
#include "support/FullScreenQuad.h"
#include "support/GlContext.h"
#include "support/OffscreenTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int width = 64;
constexpr int height = 8;

// A nearest-filtered RGBA8 texture from rows of pixels, bottom row first.
GLuint makeTexture(const std::vector<std::uint8_t>& rgba)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Makes the upload read rows tightly packed, with no padding assumed at the end of each row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Both filters are set because the default minifying filter uses mipmaps, and with only level
    // 0 the texture would be incomplete; nearest filtering also makes each fragment read exactly
    // one texel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// One colour everywhere except the pixels `lit` picks, which get `bright`.
template <typename Lit>
std::vector<std::uint8_t> image(std::uint8_t background, std::uint8_t bright, Lit lit)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Only the grey level varies and alpha is always opaque, so 64 x 8 pixels give 2048
            // bytes, the size makeTexture uploads.
            const std::uint8_t v = lit(x, y) ? bright : background;
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    return rgba;
}

class PostProcessingTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // Depth writes only happen while the depth test is on, so it has to be enabled for the
        // quad's depth to show up in the target that LeavesTheDepthTheHudPassesOver reads.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        quad = std::make_unique<FullScreenQuad>();
        target = std::make_unique<OffscreenTarget>(width, height, 2);
    }

    void TearDown() override
    {
        // Works on an empty list too, because a count of zero deletes nothing.
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    }

    GLuint texture(const std::vector<std::uint8_t>& rgba)
    {
        textures.push_back(makeTexture(rgba));
        return textures.back();
    }

    // Binds `texture` on `unit` and points the program's sampler `name` at it, as the passes do.
    static void bindSampler(GLuint program, const char* name, int unit, GLuint texture)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture);
        // Applies to the program currently in use, so callers must call glUseProgram first.
        glUniform1i(glGetUniformLocation(program, name), unit);
    }

    static void setImageSize(GLuint program)
    {
        glUniform2f(glGetUniformLocation(program, "imageSize"), static_cast<float>(width),
                    static_cast<float>(height));
    }

    // Compiles the blur program again on every call, samples `source` on unit 0, and returns what
    // the quad wrote to the target's first output.
    std::vector<Pixel> blur(GLuint source)
    {
        const Shader blurShader("Verdaxis/Shader/PostProcessing.vertex", "Verdaxis/Shader/Horizentrale_Gauss.fragment",
                                &light);
        glUseProgram(blurShader.program);
        bindSampler(blurShader.program, "lightsabelMap", 0, source);
        setImageSize(blurShader.program);
        quad->draw();
        return target->pixels(0);
    }

    Light light{{0.0001f, 3.0f, 12.0f}, {0.5f, 2.0f, 2.0f}};
    std::unique_ptr<FullScreenQuad> quad;
    std::unique_ptr<OffscreenTarget> target;
    std::vector<GLuint> textures;
};

int red(const std::vector<Pixel>& pixels, int x, int y)
{
    // Row-major index with row 0 at the bottom, the same order as the upload; for example (32, 4)
    // reads element 4 * 64 + 32 = 288.
    return pixels[static_cast<size_t>(y * width + x)].r;
}

TEST_F(PostProcessingTest, BlurSpreadsAGlowingColumnSidewaysSymmetricallyAndKeepsItsLight)
{
    constexpr int column = 32;
    const std::vector<Pixel> out = blur(texture(image(0, 255, [](int x, int) { return x == column; })));
    const int row = height / 2;

    EXPECT_LT(red(out, column, row), 255);
    EXPECT_GT(red(out, column, row), red(out, column + 3, row));
    int total = 0;
    // The offsets run to 19, past the zero expected at 12, so a stray tap further out would also
    // break the symmetry or the total.
    for (int d = 1; d < 20; ++d) {
        EXPECT_EQ(red(out, column - d, row), red(out, column + d, row)) << "offset " << d;
        total += red(out, column - d, row) + red(out, column + d, row);
    }
    total += red(out, column, row);
    EXPECT_GT(red(out, column + 6, row), 0) << "the halo reaches a few pixels out";
    EXPECT_EQ(red(out, column + 12, row), 0) << "but stays a halo";
    // Rounding each of the fifteen taps to 8 bits may lose or gain half a step.
    EXPECT_NEAR(total, 255, 8);
    // The input column is identical in every row, so a horizontal-only blur must give the same
    // value at every height.
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(red(out, column, y), red(out, column, row));
}

TEST_F(PostProcessingTest, BlurDoesNotCarryAGlowingEdgeOverToTheOppositeEdge)
{
    const struct {
        const char* name;
        int glowing;
        int opposite;
        int inward;
    } edges[] = {{"right edge", width - 1, 0, -1}, {"left edge", 0, width - 1, 1}};
    const int row = height / 2;
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.name);
        const std::vector<Pixel> out = blur(texture(image(0, 255, [&](int x, int) { return x == edge.glowing; })));
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(red(out, edge.opposite - edge.inward * d, row), 0) << d << " pixels in from the opposite edge";
        EXPECT_GT(red(out, edge.glowing + edge.inward * 3, row), 0) << "the halo on its own side";
    }
}

TEST_F(PostProcessingTest, BlurIsHorizontalOnly)
{
    constexpr int lineRow = 4;
    const std::vector<Pixel> out = blur(texture(image(0, 255, [](int, int y) { return y == lineRow; })));
    // Blurring a row that is uniform along x leaves its value unchanged, up to rounding.
    EXPECT_NEAR(red(out, width / 2, lineRow), 255, 4);
    EXPECT_EQ(red(out, width / 2, lineRow - 1), 0);
    EXPECT_EQ(red(out, width / 2, lineRow + 1), 0);
}

class CompositeTest : public PostProcessingTest {
protected:
    // The composite of the given inputs, drawn over a cleared target the way the frame does.
    std::vector<Pixel> composite(GLuint scene, GLuint halo, GLuint unblurred)
    {
        const Shader shader("Verdaxis/Shader/PostProcessing.vertex", "Verdaxis/Shader/PostProcessing.fragment",
                            &light);
        glUseProgram(shader.program);
        setImageSize(shader.program);
        bindSampler(shader.program, "tex", 0, scene);
        bindSampler(shader.program, "glowMap", 1, halo);
        bindSampler(shader.program, "lightSabel", 2, unblurred);
        // Unit 3 gets texture name 0, so depthMap has no real depth texture behind it.
        bindSampler(shader.program, "depthMap", 3, 0);
        target->clear();
        quad->draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return target->pixels(0);
    }
};

TEST_F(CompositeTest, ShowsTheSceneWhereNothingGlowsAndAddsTheHaloWhereSomethingDoes)
{
    const GLuint scene = texture(image(100, 100, [](int, int) { return false; }));
    const GLuint black = texture(image(0, 0, [](int, int) { return false; }));
    const GLuint halo = texture(image(0, 60, [](int x, int) { return x >= width / 2; }));

    const std::vector<Pixel> out = composite(scene, halo, black);
    const int y = height / 2;
    EXPECT_NEAR(red(out, width / 2 - 2, y), 100, 2);
    // Expects the right half to come out brighter than scene plus halo added together (160), not
    // just equal to it.
    EXPECT_GT(red(out, width / 2 + 1, y), 100 + 60);
}

// The HUD is drawn after the composite at depth 0.5 with the less-or-equal test: the quad
// must leave that depth behind, whatever the scene depth texture holds.
TEST_F(CompositeTest, LeavesTheDepthTheHudPassesOver)
{
    const GLuint grey = texture(image(100, 100, [](int, int) { return false; }));
    composite(grey, grey, grey);
    EXPECT_FLOAT_EQ(target->depth(width / 2, height / 2), 0.5f);
    EXPECT_FLOAT_EQ(target->depth(0, 0), 0.5f);
}

}
