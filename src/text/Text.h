#pragma once

#include <GL/glew.h>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <string_view>
#include <vector>

class Shader;
struct FT_FaceRec_;

// One character as the font engine rendered it, before it reaches the GPU: 8-bit coverage,
// `size.x` bytes per row, top row first, and the metrics of Text::Glyphs.
struct RasterGlyph {
    std::vector<unsigned char> coverage;
    glm::ivec2 size{0};
    glm::ivec2 bearing{0};
    GLuint advance = 0;
};

// Renders character `code` of a sized face into `glyph`. False when the font engine fails or
// hands back anything but an 8-bit coverage bitmap (an embedded 1-bit strike, say), which the
// glyph upload could not read.
bool rasterizeGlyph(FT_FaceRec_* face, unsigned code, RasterGlyph& glyph);

// Single-line screen-space text in one TrueType font rasterised at 48 pixels. Each of the
// first 128 character codes gets its own small coverage texture at construction; drawing
// then streams one quad per character through a single 96-byte buffer.
// Owns its vertex array and buffer. The glyph textures are left to the GL context, which
// takes them with it at the end of the process.
class Text {
public:
    struct Glyphs {
        GLuint textureID = 0;
        glm::ivec2 size{0};
        // From the pen to the bitmap's left edge, and from the baseline up to its top row.
        glm::ivec2 bearing{0};
        // In 1/64 pixel, as the font engine reports it.
        GLuint advance = 0;
    };

    // The box the quads of a string cover, relative to the pen position and baseline, in pixels:
    // what renderText would draw at (0, 0). All zero for a string that draws nothing.
    struct Extent {
        float left = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float top = 0.0f;
    };

    Text(int windowWidth, int windowHeight, Shader* textShader);
    ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    // Draws `text` with its baseline at y, starting at x (window pixels, origin bottom-left).
    // The text comes by value as a view, so the HUD's lines reach the screen without a copy
    // on the heap every frame.
    void renderText(std::string_view text, float x, float y, float scale, glm::vec3 color);

    Extent extent(std::string_view text, float scale) const;

    // Text positions are framebuffer pixels: a new framebuffer size gives a new projection.
    void resize(int windowWidth, int windowHeight);

    int width = 0;
    int height = 0;
    std::map<char, Glyphs> glyphs;
    glm::mat4 projection{1.0f};
    Shader* shader = nullptr;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLint projectionLocation = -1;
    GLint textColorLocation = -1;

private:
    void loadGlyphs();
    void createQuad();
};
