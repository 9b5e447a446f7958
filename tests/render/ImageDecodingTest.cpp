// Image files that are corrupt in ways the decoder library does not catch itself.
#include "render/Texture.h"
#include "support/ImageFiles.h"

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

std::vector<unsigned char> gameFile(const char* file)
{
    return readFile(std::filesystem::path(VERDAXIS_RUN_DIR) / file);
}

std::vector<unsigned char> bytesOf(const std::string& file)
{
    return {file.begin(), file.end()};
}

// Start of image, then a Huffman segment (FF C4) with the given length bytes and contents.
std::vector<unsigned char> jpegWithHuffmanSegment(std::vector<unsigned char> segment)
{
    segment.insert(segment.begin(), {0xFF, 0xD8, 0xFF, 0xC4});
    return segment;
}

std::vector<unsigned char> withSixteenCodeCounts(std::vector<unsigned char> bytes, unsigned char count)
{
    bytes.insert(bytes.end(), 16, count);
    return bytes;
}

// Each of these made the decoder build a table it has no room for (16 x 255 codes, far more
// than the 256 a table holds) and write past it; the decoder then failed, so only the guard
// tells a refusal from a write that went unnoticed. The sanitizer build reports the write.
TEST(ImageDecoding, RefusesJpegHuffmanTablesThatDoNotFit)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"more than 256 codes in a segment that holds them",
         [] {
             auto bytes = withSixteenCodeCounts(jpegWithHuffmanSegment({0x00, 0x13, 0x00}), 0xFF);
             bytes.insert(bytes.end(), {0xFF, 0xD9});
             return bytes;
         }()},
        {"a segment of length 3 whose table runs on past it",
         withSixteenCodeCounts(jpegWithHuffmanSegment({0x00, 0x03, 0x00}), 0xFF)},
        {"a segment cut off by the end of the file", jpegWithHuffmanSegment({0x00, 0x40, 0x00, 0xFF, 0xFF})},
        {"a table whose symbols run past its segment",
         [] {
             auto bytes = withSixteenCodeCounts(jpegWithHuffmanSegment({0x00, 0x13, 0x00}), 0x01);
             bytes.insert(bytes.end(), {0xFF, 0xD9});
             return bytes;
         }()},
        {"a marker whose length is cut off", {0xFF, 0xD8, 0xFF, 0xC4, 0x01}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(jpegHuffmanTablesFit(c.bytes)) << c.name;
        const DecodedImage image = decodeImage(c.bytes, "Verdaxis/Models/broken.jpg");
        EXPECT_EQ(image.error, ImageError::loadingFailed) << c.name;
        EXPECT_EQ(image.pixels, nullptr) << c.name;
    }
}

TEST(ImageDecoding, TheGamesOwnJpegsStillDecode)
{
    for (const char* file : {"Verdaxis/Models/Rock1/misc01n.jpg", "Verdaxis/Models/plant_leaf.jpg"}) {
        const std::vector<unsigned char> bytes = gameFile(file);
        ASSERT_FALSE(bytes.empty()) << file;
        EXPECT_TRUE(jpegHuffmanTablesFit(bytes)) << file;
        const DecodedImage image = decodeImage(bytes, file);
        EXPECT_EQ(image.error, ImageError::none) << file;
        EXPECT_GT(image.width, 0) << file;
    }
}

struct ImageFile {
    const char* name;
    std::vector<unsigned char> bytes;
};

// Small files of every format the game reads, and two of the game's own: a run-length sky face
// and a normal map.
std::vector<ImageFile> imageFiles()
{
    const PixelImage image = gradientImage(16, 16);
    return {
        {"raw TGA", bytesOf(tgaFile(image, 3, false))},
        {"raw TGA with alpha", bytesOf(tgaFile(image, 4, true))},
        {"PNG", bytesOf(pngFile(image, 3))},
        {"JPEG", bytesOf(jpegFile(image))},
        {"BMP", bytesOf(bmpFile(image))},
        {"run-length TGA sky face", gameFile("Verdaxis/Models/skybox/pink_planet_pos_y.tga")},
        {"JPEG normal map", gameFile("Verdaxis/Models/Rock1/misc01n.jpg")},
    };
}

// Whole, each of them decodes; without the cut-off test they would also decode cut short.
TEST(ImageDecoding, WholeFilesOfEveryFormatDecode)
{
    for (const ImageFile& file : imageFiles()) {
        ASSERT_GT(file.bytes.size(), 100u) << file.name;
        const DecodedImage image = decodeImage(file.bytes, "image");
        EXPECT_EQ(image.error, ImageError::none) << file.name;
        EXPECT_NE(image.pixels, nullptr) << file.name;
    }
}

// The decoder fills a cut-off image's missing part with made-up pixels; it must fail instead,
// like any file that does not decode. Cut inside the header, in the middle, and a few bytes
// before the end (PNG's last four bytes are a checksum nobody reads, so five).
TEST(ImageDecoding, AFileCutShortFailsWhereverItIsCut)
{
    for (const ImageFile& file : imageFiles()) {
        const size_t size = file.bytes.size();
        for (const size_t kept : {size_t{12}, size_t{100}, size / 2, size - 5}) {
            const auto end = file.bytes.begin() + static_cast<std::ptrdiff_t>(kept);
            const std::vector<unsigned char> cut(file.bytes.begin(), end);
            const DecodedImage image = decodeImage(cut, "Verdaxis/Models/cut.tga");
            EXPECT_EQ(image.error, ImageError::loadingFailed) << file.name << " cut to " << kept << " of " << size;
            EXPECT_EQ(image.pixels, nullptr) << file.name << " cut to " << kept << " of " << size;
        }
    }
}

} // namespace
