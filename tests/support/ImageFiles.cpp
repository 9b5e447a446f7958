/*
 * Builds small image files in memory for the loaders under test: a gradient of distinct pixels, a
 * hand-written uncompressed TGA, and PNG, JPEG and BMP bytes from stb_image_write's callback
 * writers, which append to a std::string instead of writing to disk. The encoders get their bytes
 * from channelBytes, which flattens the pixels top row first, one channel group per pixel.
 * asNonInteractiveChild rewires the standard streams of a death-test child.
 */
#include "support/ImageFiles.h"

#include <fcntl.h>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// One channel keeps red only, two keep red and alpha, three keep red, green and blue; any other
// count gives all four.
std::vector<unsigned char> channelBytes(const PixelImage& image, int channels)
{
    std::vector<unsigned char> bytes;
    for (const Pixel& p : image.pixels) {
        switch (channels) {
        case 1:
            bytes.push_back(p.r);
            break;
        case 2:
            bytes.insert(bytes.end(), {p.r, p.a});
            break;
        case 3:
            bytes.insert(bytes.end(), {p.r, p.g, p.b});
            break;
        default:
            bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
        }
    }
    return bytes;
}

// The stb write callback: `context` is the std::string handed to the writer, and each chunk the
// writer produces is appended to it.
void appendToString(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}

PixelImage gradientImage(int width, int height)
{
    PixelImage image{width, height, {}};
    // Channels wrap modulo 256 past 255, so colours stay distinct only for small sizes; pixel (1,
    // 0) is (70, 200, 70, 130) and pixel (0, 1) is (20, 140, 55, 110).
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(Pixel{static_cast<std::uint8_t>(20 + 50 * x), static_cast<std::uint8_t>(200 - 60 * y),
                                         static_cast<std::uint8_t>(30 + 40 * x + 25 * y),
                                         static_cast<std::uint8_t>(100 + 30 * x + 10 * y)});
    return image;
}

std::string tgaFile(const PixelImage& image, int channels, bool storedTopFirst)
{
    const bool grey = channels <= 2;
    const auto bits = static_cast<char>(channels * 8);
    const char alphaBits = (channels == 2 || channels == 4) ? 8 : 0;
    // Image type 2 is uncompressed true colour, 3 uncompressed grey; bit 5 of the descriptor
    // marks rows stored top first.
    std::string file{0, 0, static_cast<char>(grey ? 3 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The twelve bytes above leave the ID, colour map and origin fields at zero; width and height
    // follow as little-endian 16-bit values, so 300 is written 0x2C then 0x01, for an 18-byte
    // header.
    file += static_cast<char>(image.width & 0xff);
    file += static_cast<char>(image.width >> 8);
    file += static_cast<char>(image.height & 0xff);
    file += static_cast<char>(image.height >> 8);
    file += bits;
    file += static_cast<char>(alphaBits | (storedTopFirst ? 0x20 : 0));
    for (int row = 0; row < image.height; ++row) {
        // Bottom-first files begin with the image's last row: with height 3, file rows 0, 1, 2
        // hold rows 2, 1, 0 from the top.
        const int rowFromTop = storedTopFirst ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = image.at(x, rowFromTop);
            if (grey) {
                file += static_cast<char>(p.r);
                if (channels == 2)
                    file += static_cast<char>(p.a);
                continue;
            }
            // TGA stores true-colour pixels blue first, then green and red, then alpha.
            file += {static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r)};
            if (channels == 4)
                file += static_cast<char>(p.a);
        }
    }
    return file;
}

std::string pngFile(const PixelImage& image, int channels)
{
    const std::vector<unsigned char> bytes = channelBytes(image, channels);
    std::string file;
    // The row stride is width times channels, with no padding between rows.
    stbi_write_png_to_func(appendToString, &file, image.width, image.height, channels, bytes.data(),
                           image.width * channels);
    return file;
}

std::string jpegFile(const PixelImage& image)
{
    const std::vector<unsigned char> bytes = channelBytes(image, 3);
    std::string file;
    // Quality 100 with three channels, so each pixel's alpha is dropped.
    stbi_write_jpg_to_func(appendToString, &file, image.width, image.height, 3, bytes.data(), 100);
    return file;
}

std::string bmpFile(const PixelImage& image)
{
    const std::vector<unsigned char> bytes = channelBytes(image, 3);
    std::string file;
    stbi_write_bmp_to_func(appendToString, &file, image.width, image.height, 3, bytes.data());
    return file;
}

void asNonInteractiveChild()
{
    // Anything written to standard output now goes where standard error goes.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
}
