// Image bytes through the texture loader's decoder, as if read from a file with a known image
// extension, so every input reaches the decoder even when its content identifies as nothing.
#include "render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    const DecodedImage image = decodeImage(bytes, "Verdaxis/Models/fuzz.tga");
    if (image.error != ImageError::none)
        return 0;
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        std::abort();
    if (image.bitsPerPixel != 8 && image.bitsPerPixel != 16 && image.bitsPerPixel != 24 && image.bitsPerPixel != 32)
        std::abort();
    // Read every byte the texture upload reads: a buffer shorter than the size it claims is
    // an out-of-bounds read under ASan.
    const size_t length = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                          static_cast<size_t>(image.bitsPerPixel / 8);
    volatile unsigned sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum = sum + image.pixels.get()[i];
    return 0;
}
