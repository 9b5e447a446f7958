// Font bytes through the text renderer's glyph path: the face opened at 48 pixels and the
// first 128 character codes rendered into coverage rows, as the glyph upload reads them.
#include "text/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// One library for the whole run, as FreeType intends; it lives until the process ends.
FT_Library library()
{
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0)
            std::abort();
        return created;
    }();
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library(), data, static_cast<FT_Long>(size), 0, &face) != 0)
        return 0;
    if (FT_Set_Pixel_Sizes(face, 0, 48) == 0) {
        for (unsigned code = 0; code < 128; ++code) {
            RasterGlyph glyph;
            if (!rasterizeGlyph(face, code, glyph))
                continue;
            if (glyph.size.x < 0 || glyph.size.y < 0 ||
                glyph.coverage.size() != static_cast<size_t>(glyph.size.x) * static_cast<size_t>(glyph.size.y))
                std::abort();
        }
    }
    FT_Done_Face(face);
    return 0;
}
