/*
 * Loads the first 128 characters of one TrueType font through FreeType into one GL coverage
 * texture per character, and draws strings as one textured quad per character. The constructor
 * sets the projection from the window size, rasterises and uploads the glyphs, builds the single
 * streamed vertex buffer, then looks up the shader's uniforms; resize later replaces only the
 * projection. rasterizeGlyph repacks each bitmap top row first for uploadCoverage. renderText and
 * extent walk a string with the same pen arithmetic, so extent measures what renderText covers.
 */
#include "text/Text.h"

#include "render/Shader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <iostream>

namespace {

constexpr FT_UInt glyphPixelHeight = 48;
constexpr unsigned characterCount = 128;
constexpr int verticesPerQuad = 6;
constexpr int floatsPerVertex = 4;
// Six vertices of four floats of four bytes: 96 bytes, both the buffer's size and the size of each
// per-character update.
constexpr GLsizeiptr quadBytes = verticesPerQuad * floatsPerVertex * sizeof(GLfloat);

GLuint uploadCoverage(const RasterGlyph& raster)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // One red byte per texel holds the coverage. The rows must arrive tightly packed, which relies
    // on loadGlyphs setting the unpack alignment to 1 before any upload.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, raster.size.x, raster.size.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                 raster.coverage.data());
    // Clamping stops linear filtering at a quad's edge from blending in texels from the opposite
    // edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

} // namespace

bool rasterizeGlyph(FT_FaceRec_* face, unsigned code, RasterGlyph& glyph)
{
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A bitmap without pixels, such as a space, passes whatever its pixel mode, since nothing is
    // read from it.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.width * bitmap.rows != 0)
        return false;
    // Rows are copied one by one: the engine may pad them (pitch) or store them bottom-up
    // (negative pitch), while the upload reads them tightly packed, top row first.
    const size_t rowBytes = bitmap.width;
    glyph.coverage.resize(rowBytes * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* source = bitmap.pitch >= 0
            ? bitmap.buffer + static_cast<size_t>(row) * static_cast<size_t>(bitmap.pitch)
            : bitmap.buffer + static_cast<size_t>(bitmap.rows - 1 - row) * static_cast<size_t>(-bitmap.pitch);
        // With width 10 and pitch 12, row 2 is read from byte 24 of the buffer and written at byte
        // 20 of the coverage.
        std::copy_n(source, rowBytes, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row * rowBytes));
    }
    glyph.size = glm::ivec2(bitmap.width, bitmap.rows);
    glyph.bearing = glm::ivec2(slot->bitmap_left, slot->bitmap_top);
    // The 26.6 fixed-point advance is kept as is; 1536 means 24 pixels.
    glyph.advance = static_cast<GLuint>(slot->advance.x);
    return true;
}

Text::Text(int windowWidth, int windowHeight, Shader* textShader)
    : shader(textShader)
{
    resize(windowWidth, windowHeight);
    loadGlyphs();
    createQuad();
    // Looked up once after the program exists; renderText sets both uniforms on every call, so a
    // new projection from resize reaches the next draw.
    textColorLocation = glGetUniformLocation(shader->program, "textColor");
    projectionLocation = glGetUniformLocation(shader->program, "projection");
}

void Text::resize(int windowWidth, int windowHeight)
{
    width = windowWidth;
    height = windowHeight;
    projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
}

Text::~Text()
{
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void Text::loadGlyphs()
{
    // A failed step leaves a null library or face behind; FreeType rejects those handles with
    // an error rather than crashing, so every later step simply fails and reports.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::cout << "ERROR::FREETYPE: Could not init FreeType Library" << std::endl;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, "Verdaxis/ttf_Fonts/arial.ttf", 0, &face) != 0) {
        std::cout << "ERROR::FREETYPE: Failed to load font" << "arial.ttf" << std::endl;
    }
    // Width 0 lets FreeType derive the width from the 48-pixel height.
    FT_Set_Pixel_Sizes(face, 0, glyphPixelHeight);

    // Glyph rows are tightly packed bytes. The setting stays for every later upload of the
    // game, which therefore must not rely on the default row alignment of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // A character that fails gets no map entry, so it later draws and measures as nothing.
    for (unsigned code = 0; code < characterCount; ++code) {
        RasterGlyph raster;
        if (!rasterizeGlyph(face, code, raster)) {
            std::cout << "ERROR::FREETYTPE: Failed to load Glyph" << std::endl;
            continue;
        }
        Glyphs glyph;
        glyph.textureID = uploadCoverage(raster);
        glyph.size = raster.size;
        glyph.bearing = raster.bearing;
        glyph.advance = raster.advance;
        glyphs.emplace(static_cast<char>(code), glyph);
    }

    // The face and library can go now: each glyph's pixels already live in its GL texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void Text::createQuad()
{
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Allocated without data; renderText fills all 96 bytes before each draw.
    glBufferData(GL_ARRAY_BUFFER, quadBytes, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    // A single vec4 attribute: xy is the screen position and zw the texture coordinate.
    glVertexAttribPointer(0, floatsPerVertex, GL_FLOAT, GL_FALSE, floatsPerVertex * sizeof(GLfloat), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void Text::renderText(std::string_view text, float x, float y, float scale, glm::vec3 color)
{
    glUseProgram(shader->program);
    glUniform3f(textColorLocation, color.x, color.y, color.z);
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, glm::value_ptr(projection));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    // Blending is switched on only for the text and switched off at the end of the call.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    for (const char character : text) {
        // A character never rasterised gets an empty record: an invisible quad and no advance.
        const Glyphs& glyph = glyphs[character];
        const float xpos = x + static_cast<float>(glyph.bearing.x) * scale;
        // The quad's bottom sits below the baseline by the part of the bitmap under it: size.y 30
        // and bearing.y 22 at scale 0.5 put it 4 pixels below y.
        const float ypos = y - static_cast<float>(glyph.size.y - glyph.bearing.y) * scale;
        const float w = static_cast<float>(glyph.size.x) * scale;
        const float h = static_cast<float>(glyph.size.y) * scale;
        // v = 0 is the bitmap's top row, which FreeType stores first.
        const GLfloat vertices[verticesPerQuad][floatsPerVertex] = {
            {xpos, ypos + h, 0.0f, 0.0f},
            {xpos, ypos, 0.0f, 1.0f},
            {xpos + w, ypos, 1.0f, 1.0f},
            {xpos, ypos + h, 0.0f, 0.0f},
            {xpos + w, ypos, 1.0f, 1.0f},
            {xpos + w, ypos + h, 1.0f, 0.0f},
        };
        glBindTexture(GL_TEXTURE_2D, glyph.textureID);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // One buffer serves every character, so each quad overwrites it before its own draw.
        glBufferSubData(GL_ARRAY_BUFFER, 0, quadBytes, vertices);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDrawArrays(GL_TRIANGLES, 0, verticesPerQuad);
        // Whole pixels only: the fraction of the 26.6 advance is dropped.
        x += static_cast<float>(glyph.advance >> 6) * scale;
    }

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
}

Text::Extent Text::extent(std::string_view text, float scale) const
{
    Extent box;
    bool empty = true;
    float x = 0.0f;
    // The quads of renderText, character by character; one without pixels covers nothing.
    for (const char character : text) {
        // find rather than operator[] keeps this const and inserts nothing. A missing character
        // adds no advance, which matches the empty record renderText draws for it.
        const auto found = glyphs.find(character);
        if (found == glyphs.end())
            continue;
        const Glyphs& glyph = found->second;
        if (glyph.size.x > 0 && glyph.size.y > 0) {
            const float left = x + static_cast<float>(glyph.bearing.x) * scale;
            // Relative to a baseline at 0, so a descender gives a negative bottom.
            const float bottom = -static_cast<float>(glyph.size.y - glyph.bearing.y) * scale;
            const float right = left + static_cast<float>(glyph.size.x) * scale;
            const float top = bottom + static_cast<float>(glyph.size.y) * scale;
            // The first glyph with pixels sets the box, and each later one can only widen it.
            box = empty ? Extent{left, right, bottom, top}
                        : Extent{std::min(box.left, left), std::max(box.right, right), std::min(box.bottom, bottom),
                                 std::max(box.top, top)};
            empty = false;
        }
        x += static_cast<float>(glyph.advance >> 6) * scale;
    }
    return box;
}
