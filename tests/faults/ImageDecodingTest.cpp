// Image files that are corrupt in ways the decoder library does not catch itself.
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<unsigned char> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A JPEG whose Huffman table declares 16 x 255 codes, far more than the 256 a table can hold.
// The decoder would write past its tables while building it.
std::vector<unsigned char> jpegWithOversizedHuffmanTable()
{
    std::vector<unsigned char> bytes{0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
    bytes.insert(bytes.end(), 16, 0xFF);
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    return bytes;
}

TEST(ImageDecoding, RefusesAJpegHuffmanTableWithMoreThan256Codes)
{
    const DecodedImage image = decodeImage(jpegWithOversizedHuffmanTable(), "Verdaxis/Models/broken.jpg");
    EXPECT_EQ(image.error, ImageError::loadingFailed);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(ImageDecoding, TheGamesOwnJpegsStillDecode)
{
    for (const char* file : {"Verdaxis/Models/Rock1/misc01n.jpg", "Verdaxis/Models/plant_leaf.jpg"}) {
        const std::vector<unsigned char> bytes = readFile(std::filesystem::path(VERDAXIS_RUN_DIR) / file);
        ASSERT_FALSE(bytes.empty()) << file;
        const DecodedImage image = decodeImage(bytes, file);
        EXPECT_EQ(image.error, ImageError::none) << file;
        EXPECT_GT(image.width, 0) << file;
    }
}

} // namespace
