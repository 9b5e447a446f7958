/*
 * Checks the text renderer against the real driver: glyph rasterisation and texture contents, the
 * quad buffer layout, where glyphs and strings land, pen advance, blending, the GL state left
 * after drawing, release of GL objects, and a font that cannot be loaded. Each test draws into a
 * fresh 256 by 128 off-screen target through draw, which reads the frame back bottom row first
 * into a Picture whose red channel inkBox measures. constructIn runs the constructor inside a
 * temporary folder, so the relative font path can point at a missing or broken file.
 */
#include "render/Light.h"
#include "render/Shader.h"
#include "text/Text.h"

#include "support/GlContext.h"
#include "support/OffscreenTarget.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <glm/gtc/matrix_transform.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int targetWidth = 256;
constexpr int targetHeight = 128;

// Starts inverted, with left and bottom past the far edges and right and top at -1, so the first
// inked pixel sets all four and a picture without ink stays empty.
struct Box {
    int left = targetWidth;
    int bottom = targetHeight;
    int right = -1;
    int top = -1;
    bool empty() const { return right < left; }
};

// An RGBA picture read back from the off-screen target, bottom row first.
struct Picture {
    std::vector<Pixel> pixels;

    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y * targetWidth + x)]; }

    // The pixels whose red channel differs from the background's.
    Box inkBox(GLubyte backgroundRed = 0) const
    {
        Box box;
        for (int y = 0; y < targetHeight; ++y) {
            for (int x = 0; x < targetWidth; ++x) {
                // Only red is compared, so any pixel whose red differs from the background by even
                // one level counts as ink.
                if (at(x, y).r != backgroundRed) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.bottom = std::min(box.bottom, y);
                    box.top = std::max(box.top, y);
                }
            }
        }
        return box;
    }
};

// Text draws into a small off-screen target of its own size so that pixels can be read back.
class TextTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        shader = std::make_unique<Shader>("Verdaxis/Shader/TextShader.vertex", "Verdaxis/Shader/TextShader.fragment",
                                          &light);
        target = std::make_unique<OffscreenTarget>(targetWidth, targetHeight);
    }

    void TearDown() override
    {
        target.reset();
        // The Text constructor sets unpack alignment to 1; this puts back the GL default of 4 in
        // the shared context for the next test.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }

    Picture draw(const std::function<void()>& drawing, glm::vec3 background = glm::vec3(0.0f)) const
    {
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawing();
        // Output 0 is this target's only colour output.
        return {target->pixels(0)};
    }

    Light light;
    std::unique_ptr<Shader> shader;
    std::unique_ptr<OffscreenTarget> target;
};

const glm::vec3 white(1.0f);

TEST_F(TextTest, RasterisesTheFirst128CodesAt48Pixels)
{
    const Text text(targetWidth, targetHeight, shader.get());
    ASSERT_EQ(text.glyphs.size(), 128u);
    // Keys run from 0 to 127, one per code.
    EXPECT_EQ(text.glyphs.begin()->first, 0);
    EXPECT_EQ(text.glyphs.rbegin()->first, 127);
    // Pixel coordinates of the 256 by 128 target map straight to the screen, with the origin at
    // the bottom left.
    EXPECT_EQ(text.projection, glm::ortho(0.0f, 256.0f, 0.0f, 128.0f));
    EXPECT_EQ(text.shader, shader.get());
    EXPECT_GE(text.projectionLocation, 0);
    EXPECT_GE(text.textColorLocation, 0);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The constructor is expected to leave unpack alignment at 1, which glyph bitmaps whose widths
    // are not multiples of four need.
    EXPECT_EQ(alignment, 1);

    const Text::Glyphs& space = text.glyphs.at(' ');
    EXPECT_EQ(space.size, glm::ivec2(0, 0));
    // Advances are in 26.6 fixed point, so shifting right by six gives whole pixels; 1536 would be
    // 24 pixels.
    EXPECT_GT(space.advance >> 6, 0u);
    // A capital at 48 pixels stands about 34 pixels tall on the baseline.
    const Text::Glyphs& capital = text.glyphs.at('H');
    EXPECT_NEAR(capital.bearing.y, 34, 3);
    EXPECT_EQ(capital.size.y, capital.bearing.y);
    // A descender reaches below the baseline, so its bitmap is taller than its part above the
    // baseline.
    EXPECT_LT(text.glyphs.at('g').bearing.y, text.glyphs.at('g').size.y);
}

TEST_F(TextTest, GlyphTexturesHoldTheFontEnginesCoverageRowForRow)
{
    const Text text(targetWidth, targetHeight, shader.get());
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, "Verdaxis/ttf_Fonts/arial.ttf", 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 48);
    // Widths that are not multiples of four catch a row alignment mismatch.
    for (char character : {'A', 'g', 'i', 'W', '.'}) {
        SCOPED_TRACE(std::string(1, character));
        ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_RENDER), 0);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const Text::Glyphs& glyph = text.glyphs.at(character);
        ASSERT_EQ(glyph.size, glm::ivec2(bitmap.width, bitmap.rows));
        EXPECT_EQ(glyph.bearing, glm::ivec2(face->glyph->bitmap_left, face->glyph->bitmap_top));
        // The stored advance is FreeType's raw 26.6 value, before any shift.
        EXPECT_EQ(glyph.advance, static_cast<GLuint>(face->glyph->advance.x));

        glBindTexture(GL_TEXTURE_2D, glyph.textureID);
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, GL_RED);
        GLint minFilter = 0;
        GLint wrapS = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
        std::vector<GLubyte> texels(bitmap.width * bitmap.rows);
        // Tight packing, so the read fills exactly width times rows bytes to compare with
        // FreeType's buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_TRUE(std::equal(texels.begin(), texels.end(), bitmap.buffer));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(TextTest, QuadBufferAndVertexLayout)
{
    const Text text(targetWidth, targetHeight, shader.get());
    glBindBuffer(GL_ARRAY_BUFFER, text.vbo);
    GLint size = 0;
    GLint usage = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    // Six vertices of four floats each, 6 * 4 * 4 = 96 bytes, enough for one quad drawn as two
    // triangles.
    EXPECT_EQ(size, 96);
    EXPECT_EQ(usage, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindVertexArray(text.vao);
    GLint enabled = 0;
    GLint components = 0;
    GLint stride = 0;
    GLint buffer = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    glBindVertexArray(0);
    EXPECT_EQ(enabled, GL_TRUE);
    EXPECT_EQ(components, 4);
    // Four floats per vertex, 16 bytes, packed back to back.
    EXPECT_EQ(stride, 16);
    EXPECT_EQ(buffer, static_cast<GLint>(text.vbo));
}

TEST_F(TextTest, GlyphsLandOnTheBaselineAtTheirBearing)
{
    struct Case {
        char character;
        float x;
        float y;
        float scale;
    };
    Text text(targetWidth, targetHeight, shader.get());
    for (const Case& c : {Case{'H', 20, 40, 1.0f}, Case{'g', 100, 60, 1.0f}, Case{'p', 30, 50, 0.5f},
                          Case{'A', 7.5f, 90, 0.35f}}) {
        SCOPED_TRACE(std::string(1, c.character) + " at scale " + std::to_string(c.scale));
        const Text::Glyphs& glyph = text.glyphs.at(c.character);
        const Box ink = draw([&] { text.renderText(std::string(1, c.character), c.x, c.y, c.scale, white); }).inkBox();
        ASSERT_FALSE(ink.empty());
        // For 'H' at (20, 40) with a bearing.y of 34, top is 74, so the highest inked row should
        // be 73.
        const float left = c.x + static_cast<float>(glyph.bearing.x) * c.scale;
        const float top = c.y + static_cast<float>(glyph.bearing.y) * c.scale;
        // Descenders reach below the baseline by the part of the bitmap under it.
        const float bottom = c.y - static_cast<float>(glyph.size.y - glyph.bearing.y) * c.scale;
        const float right = left + static_cast<float>(glyph.size.x) * c.scale;
        // Pixel edges of the quad, give or take the faint coverage of anti-aliased rims.
        EXPECT_NEAR(ink.left, std::floor(left), 1.5);
        // ink.right and ink.top are the last inked pixels, hence the +1 before comparing them with
        // the quad's far edges.
        EXPECT_NEAR(ink.right + 1, std::ceil(right), 1.5);
        EXPECT_NEAR(ink.bottom, std::floor(bottom), 1.5);
        EXPECT_NEAR(ink.top + 1, std::ceil(top), 1.5);
    }
}

TEST_F(TextTest, ExtentIsTheBoxTheDrawnStringCovers)
{
    struct Case {
        const char* text;
        float scale;
    };
    Text text(targetWidth, targetHeight, shader.get());
    constexpr float x = 12.0f;
    constexpr float y = 40.0f;
    for (const Case& c : {Case{"Points: 240", 0.4f}, Case{" gap py", 1.0f}, Case{"F8 - ON", 0.3f}}) {
        SCOPED_TRACE(c.text);
        // The extent is measured from the pen start, so x and y are added before comparing it with
        // the ink.
        const Text::Extent extent = text.extent(c.text, c.scale);
        const Box ink = draw([&] { text.renderText(c.text, x, y, c.scale, white); }).inkBox();
        ASSERT_FALSE(ink.empty());
        EXPECT_NEAR(ink.left, std::floor(x + extent.left), 1.5);
        EXPECT_NEAR(ink.right + 1, std::ceil(x + extent.right), 1.5);
        EXPECT_NEAR(ink.bottom, std::floor(y + extent.bottom), 1.5);
        EXPECT_NEAR(ink.top + 1, std::ceil(y + extent.top), 1.5);
    }
    // Blanks have an advance but no bitmap, so their extent shrinks to a point.
    const Text::Extent nothing = text.extent("  ", 1.0f);
    EXPECT_EQ(nothing.left, nothing.right) << "blanks cover nothing";
    EXPECT_EQ(nothing.bottom, nothing.top);
}

TEST_F(TextTest, AtScaleOneEachTexelBecomesOnePixelTopRowUppermost)
{
    Text text(targetWidth, targetHeight, shader.get());
    for (char character : {'g', 'F', 'L'}) {
        SCOPED_TRACE(std::string(1, character));
        const Text::Glyphs& glyph = text.glyphs.at(character);
        std::vector<GLubyte> coverage(static_cast<size_t>(glyph.size.x * glyph.size.y));
        glBindTexture(GL_TEXTURE_2D, glyph.textureID);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, coverage.data());

        const int x = 40;
        const int y = 50;
        const Picture picture = draw([&] { text.renderText(std::string(1, character), x, y, 1.0f, white); });
        const int left = x + glyph.bearing.x;
        // The highest row the glyph inks is y + bearing.y - 1, and texture row r lands r rows
        // below it, so the texture's first row ends up uppermost.
        const int topRow = y + glyph.bearing.y - 1;
        int mismatches = 0;
        for (int row = 0; row < glyph.size.y; ++row) {
            for (int column = 0; column < glyph.size.x; ++column) {
                const int expected = coverage[static_cast<size_t>(row * glyph.size.x + column)];
                // A difference of one level is allowed for rounding; anything larger counts as a
                // mismatch.
                mismatches += std::abs(picture.at(left + column, topRow - row).r - expected) > 1;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(TextTest, ThePenAdvancesByWholePixelsAndSkipsUnknownCharacters)
{
    Text text(targetWidth, targetHeight, shader.get());
    // Advances are cut to whole pixels before scaling, so placing B by hand must match a
    // two-letter call pixel for pixel; with an advance of 33 at scale 0.5, B starts 16.5 pixels
    // after A.
    const float advanceA = static_cast<float>(text.glyphs.at('A').advance >> 6);
    const float advanceSpace = static_cast<float>(text.glyphs.at(' ').advance >> 6);
    for (float scale : {1.0f, 0.5f, 0.37f}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const Picture pieceByPiece = draw([&] {
            text.renderText("A", 10, 40, scale, white);
            text.renderText("B", 10 + advanceA * scale, 40, scale, white);
        });
        EXPECT_EQ(draw([&] { text.renderText("AB", 10, 40, scale, white); }).pixels, pieceByPiece.pixels);
        // Bytes above 127 are negative chars with no glyph: nothing drawn, the pen stays.
        EXPECT_EQ(draw([&] { text.renderText("A\xE9\xFF" "B", 10, 40, scale, white); }).pixels, pieceByPiece.pixels);

        const Picture spaced = draw([&] {
            text.renderText("A", 10, 40, scale, white);
            text.renderText("B", 10 + (advanceA + advanceSpace) * scale, 40, scale, white);
        });
        EXPECT_EQ(draw([&] { text.renderText("A B", 10, 40, scale, white); }).pixels, spaced.pixels);
    }
    // After rendering, 0xE9 is expected to have an entry with no texture and zero advance, which
    // is why the pen does not move for it.
    EXPECT_EQ(text.glyphs.count(static_cast<char>(0xE9)), 1u);
    EXPECT_EQ(text.glyphs.at(static_cast<char>(0xE9)).textureID, 0u);
    EXPECT_EQ(text.glyphs.at(static_cast<char>(0xE9)).advance, 0u);

    // Each call starts at the x it is given, whatever an earlier call drew.
    const Picture afterOther = draw([&] {
        text.renderText("WWWW", 10, 100, 1.0f, white);
        text.renderText("B", 60, 20, 1.0f, white);
    });
    const Picture otherAfter = draw([&] {
        text.renderText("B", 60, 20, 1.0f, white);
        text.renderText("WWWW", 10, 100, 1.0f, white);
    });
    // Equal pictures in both orders show that each string's position does not depend on the call
    // before it.
    EXPECT_EQ(afterOther.pixels, otherAfter.pixels);
}

TEST_F(TextTest, TextIsBlendedInItsColourOverWhatIsThere)
{
    Text text(targetWidth, targetHeight, shader.get());
    const glm::vec3 blue(0.0f, 0.0f, 1.0f);
    // Orange (1, 0.5, 0) over blue: a pixel with coverage c gets red 255c and blue 255(1 - c), and
    // full coverage gives green 127.5, which rounds to 128.
    const Picture picture = draw([&] { text.renderText("H", 20, 40, 1.0f, glm::vec3(1.0f, 0.5f, 0.0f)); }, blue);
    const Box ink = picture.inkBox();
    ASSERT_FALSE(ink.empty());
    int fullyCovered = 0;
    for (int y = ink.bottom; y <= ink.top; ++y) {
        for (int x = ink.left; x <= ink.right; ++x) {
            const Pixel pixel = picture.at(x, y);
            // Coverage is the alpha: red and blue always share the pixel between them.
            EXPECT_NEAR(pixel.r + pixel.b, 255, 2) << x << "," << y;
            if (pixel.r == 255) {
                ++fullyCovered;
                EXPECT_NEAR(pixel.g, 128, 1);
                EXPECT_EQ(pixel.b, 0);
            }
        }
    }
    // More than 50 fully covered pixels rule out a glyph drawn only as a faint rim.
    EXPECT_GT(fullyCovered, 50);
    // The corner lies outside the glyph and keeps the clear colour.
    EXPECT_EQ(picture.at(0, 0), (Pixel{0, 0, 255, 255}));
}

TEST_F(TextTest, DrawingLeavesBlendAndBindingsResetAndDepthAsTheCallerHadIt)
{
    Text text(targetWidth, targetHeight, shader.get());
    // An empty string must leave the cleared picture untouched.
    const Picture empty = draw([&] { text.renderText("", 10, 40, 1.0f, white); });
    EXPECT_TRUE(empty.inkBox().empty());

    // A depth state that differs from the defaults, so the checks below show that drawing hands
    // back exactly what the caller had.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    text.renderText("Hi", 10, 40, 1.0f, white);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    GLint value = -1;
    glGetIntegerv(GL_DEPTH_WRITEMASK, &value);
    EXPECT_EQ(value, GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Back to the defaults for the next test in the shared context.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

TEST_F(TextTest, DestructionReleasesTheQuadBufferAndVertexArray)
{
    // Kept as a raw pointer so the handles can still be queried after delete.
    auto* text = new Text(targetWidth, targetHeight, shader.get());
    const GLuint vbo = text->vbo;
    const GLuint vao = text->vao;
    ASSERT_EQ(glIsBuffer(vbo), GL_TRUE);
    ASSERT_EQ(glIsVertexArray(vao), GL_TRUE);
    delete text;
    EXPECT_EQ(glIsBuffer(vbo), GL_FALSE);
    EXPECT_EQ(glIsVertexArray(vao), GL_FALSE);
}

// Runs the constructor with the working directory switched to `directory`.
std::string constructIn(const std::string& directory, Shader* shader, std::unique_ptr<Text>& text)
{
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof(previous)), nullptr);
    EXPECT_EQ(chdir(directory.c_str()), 0);
    // The constructor reports font errors on standard output, which is captured here.
    testing::internal::CaptureStdout();
    text = std::make_unique<Text>(targetWidth, targetHeight, shader);
    std::string output = testing::internal::GetCapturedStdout();
    // The original directory comes back after construction, so the fixture's relative shader paths
    // and later tests resolve from it.
    EXPECT_EQ(chdir(previous), 0);
    return output;
}

TEST_F(TextTest, AnUnusableFontIsReportedAndTextDrawsNothing)
{
    // One line for the font, then one for each of the 128 codes the constructor tries to load.
    std::string expected = "ERROR::FREETYPE: Failed to load fontarial.ttf\n";
    for (int code = 0; code < 128; ++code) {
        expected += "ERROR::FREETYTPE: Failed to load Glyph\n";
    }
    struct Case {
        const char* name;
        const char* fontContent;
    };
    // A missing file and one FreeType cannot parse must give the same report.
    for (const Case& c : {Case{"missing", nullptr}, Case{"not a font", "this is no TrueType file"}}) {
        SCOPED_TRACE(c.name);
        TempDir directory;
        if (c.fontContent) {
            // The font path is relative, so inside the temporary folder only this file is found.
            directory.write("Verdaxis/ttf_Fonts/arial.ttf", c.fontContent);
        }
        std::unique_ptr<Text> text;
        EXPECT_EQ(constructIn(directory.path(), shader.get(), text), expected);
        EXPECT_TRUE(text->glyphs.empty());
        // The quad buffer is made even without a font.
        EXPECT_NE(text->vbo, 0u);
        const Picture picture = draw([&] { text->renderText("Hello", 10, 40, 1.0f, white); });
        // With no glyphs, drawing puts down no ink, leaves blending off and raises no GL error.
        EXPECT_TRUE(picture.inkBox().empty());
        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

} // namespace
