#include "render/Texture.h"

#include "base/Fatal.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// The extensions of the formats the decoder is built with.
bool hasKnownImageExtension(const std::string& path)
{
    const auto dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 9> known{"png", "jpg", "jpeg", "jpe", "jif", "tga", "targa", "bmp", "dib"};
    return std::find(known.begin(), known.end(), extension) != known.end();
}

std::vector<unsigned char> readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The decoder hands out RGB(A) top row first; the textures expect BGR(A) bottom row first.
void toBottomUpBgr(unsigned char* pixels, int width, int height, int channels)
{
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + static_cast<size_t>(top) * rowBytes, pixels + static_cast<size_t>(top + 1) * rowBytes,
                         pixels + static_cast<size_t>(bottom) * rowBytes);
    if (channels < 3)
        return;
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixelCount; ++i) {
        unsigned char* pixel = pixels + i * static_cast<size_t>(channels);
        std::swap(pixel[0], pixel[2]);
    }
}

// The bytes of one file as stb_image's callback interface reads them, noting whether the
// decoder ever asked for more than the file holds. From memory it would read zeros past the
// end and report a cut-off image as whole.
struct ImageReader {
    const std::vector<unsigned char>& bytes;
    size_t position = 0;
    bool readPastEnd = false;
    // stb_image refills a buffer of its own and takes whatever part of a refill the file still
    // has; its first read is such a refill. A short read into any other place, or a refill that
    // finds nothing left, is a request for bytes the file does not have.
    const char* refillBuffer = nullptr;

    static int read(void* user, char* data, int size)
    {
        auto& reader = *static_cast<ImageReader*>(user);
        if (!reader.refillBuffer)
            reader.refillBuffer = data;
        const size_t wanted = static_cast<size_t>(std::max(size, 0));
        const size_t given = std::min(wanted, reader.bytes.size() - reader.position);
        if (given < wanted && (data != reader.refillBuffer || given == 0))
            reader.readPastEnd = true;
        std::copy_n(reader.bytes.data() + reader.position, given, data);
        reader.position += given;
        return static_cast<int>(given);
    }

    static void skip(void* user, int count)
    {
        auto& reader = *static_cast<ImageReader*>(user);
        const size_t wanted = static_cast<size_t>(std::max(count, 0));
        const size_t left = reader.bytes.size() - reader.position;
        if (wanted > left)
            reader.readPastEnd = true;
        reader.position += std::min(wanted, left);
    }

    static int eof(void* user)
    {
        const auto& reader = *static_cast<ImageReader*>(user);
        return reader.position >= reader.bytes.size() ? 1 : 0;
    }
};

// Either returns the decoded image or ends the process. The file that failed is named on the
// line after the message, so the player knows which one to restore.
DecodedImage decodeImageFile(const std::string& path)
{
    DecodedImage image = decodeImage(readWholeFile(path), path);
    if (image.error == ImageError::unknownFormat)
        fatalError("texture format unkown\n" + path + "\n");
    if (image.error == ImageError::loadingFailed)
        fatalError("texture laoding failed\n" + path + "\n");
    return image;
}

GLenum formatForBitsPerPixel(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 32:
        return GL_BGRA;
    case 24:
        return GL_BGR;
    case 16:
        return GL_RG;
    case 8:
        return GL_RED;
    default:
        return 0;
    }
}

// Decoded rows are tightly packed, so they are read with an alignment of 1 whatever an
// earlier upload left set; the caller's setting is restored afterwards.
void uploadImage(GLenum target, const DecodedImage& image)
{
    GLint savedAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(target, 0, GL_RGB, image.width, image.height, 0, formatForBitsPerPixel(image.bitsPerPixel),
                 GL_UNSIGNED_BYTE, image.pixels.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
}

}

// Walks the marker segments, stepping over entropy-coded data byte by byte.
bool jpegHuffmanTablesFit(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return true;
    size_t at = 2;
    while (at + 2 <= bytes.size()) {
        const unsigned char marker = bytes[at + 1];
        // Scan data, byte stuffing, fill bytes and the markers that carry no length.
        if (bytes[at] != 0xFF || marker == 0x00 || marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (at + 4 > bytes.size())
            return false;
        const size_t end = at + 2 + (static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3]);
        if (end > bytes.size())
            return false;
        if (marker == 0xC4) {
            // Each table: one class/slot byte, sixteen code counts, then that many symbols.
            for (size_t table = at + 4; table < end;) {
                if (table + 17 > end)
                    return false;
                size_t codes = 0;
                for (size_t i = 1; i <= 16; ++i)
                    codes += bytes[table + i];
                if (codes > 256 || table + 17 + codes > end)
                    return false;
                table += 17 + codes;
            }
        }
        at = std::max(end, at + 2);
    }
    return true;
}

void DecodedImage::Free::operator()(unsigned char* decoded) const
{
    stbi_image_free(decoded);
}

// Only a file that neither its content nor its name identifies is "unknown".
DecodedImage decodeImage(const std::vector<unsigned char>& bytes, const std::string& path)
{
    DecodedImage image;
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        image.error = ImageError::loadingFailed;
        return image;
    }
    // Before anything of stb_image's sees the bytes: reading the header already builds the
    // Huffman tables. Such a file starts like a JPEG, so its format counts as known.
    if (!jpegHuffmanTablesFit(bytes)) {
        image.error = ImageError::loadingFailed;
        return image;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    const bool contentKnown = !bytes.empty() && stbi_info_from_memory(bytes.data(), length, &width, &height, &channels);
    if (!contentKnown && !hasKnownImageExtension(path)) {
        image.error = ImageError::unknownFormat;
        return image;
    }
    if (bytes.empty()) {
        image.error = ImageError::loadingFailed;
        return image;
    }
    constexpr stbi_io_callbacks callbacks{ImageReader::read, ImageReader::skip, ImageReader::eof};
    ImageReader reader{bytes};
    image.pixels.reset(stbi_load_from_callbacks(&callbacks, &reader, &width, &height, &channels, 0));
    // A cut-off file decodes with its missing part made up; it is as broken as any other.
    if (reader.readPastEnd)
        image.pixels.reset();
    if (!image.pixels) {
        image.error = ImageError::loadingFailed;
        return image;
    }
    toBottomUpBgr(image.pixels.get(), width, height, channels);
    image.width = width;
    image.height = height;
    image.bitsPerPixel = channels * 8;
    return image;
}

Texture::Texture(const std::string& path)
{
    const DecodedImage image = decodeImageFile(path);
    width = image.width;
    height = image.height;
    bitsPerPixel = image.bitsPerPixel;
    format = formatForBitsPerPixel(bitsPerPixel);

    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    uploadImage(GL_TEXTURE_2D, image);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The wrap modes stay at GL_REPEAT: model UVs tile.
    glBindTexture(GL_TEXTURE_2D, 0);
}

Texture::~Texture()
{
    if (id != 0)
        glDeleteTextures(1, &id);
}

GLuint loadCubeMap(const std::array<std::string, 6>& facePaths)
{
    GLuint cubeMap = 0;
    glGenTextures(1, &cubeMap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    // Strictly in face order: a bad face ends the process after the earlier ones were uploaded.
    for (GLenum face = 0; face < 6; ++face) {
        const DecodedImage image = decodeImageFile(facePaths[face]);
        uploadImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, image);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return cubeMap;
}
