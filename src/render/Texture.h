#pragma once

#include <GL/glew.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Why an image could not be decoded; the loaders turn each into its fatal message.
enum class ImageError { none, unknownFormat, loadingFailed };

// Pixels in the layout the uploads expect: rows bottom-first, tightly packed, blue-green-red
// (-alpha) byte order for colour images. Holds pixels only when `error` is none.
struct DecodedImage {
    struct Free {
        void operator()(unsigned char* decoded) const;
    };
    std::unique_ptr<unsigned char, Free> pixels;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    ImageError error = ImageError::none;
};

// False for a JPEG that the decoder must not see. The stb_image that Debian 12 ships does not
// check that a Huffman table declares at most 256 codes, and writes past its tables when one
// declares more (found by fuzzing). It also reads a table whenever any length is left in its
// segment, past the segment's end and past the end of the file. Such a file is corrupt anyway:
// every table must declare at most 256 codes and lie wholly inside its segment, and every
// segment must lie wholly inside the file. True for anything that is not a JPEG.
bool jpegHuffmanTablesFit(const std::vector<unsigned char>& bytes);

// Decodes an image file's bytes. The content decides the format; content that is not
// recognised is still tried when `path` carries a known image extension. A file cut short, one
// whose decoding would need bytes past its end, fails like any other that does not decode.
// Touches neither GL nor the process: the caller decides what a failure means.
DecodedImage decodeImage(const std::vector<unsigned char>& bytes, const std::string& path);

// A mipmapped 2D texture decoded from one image file and uploaded once. Construction either
// returns a finished, unbound texture or ends the process. The texels keep the image's
// bottom row at t = 0 and its colours; any alpha channel is dropped (the texture is RGB).
// Textures are shared by pointer and the game never releases one: they live until the end
// of the run. The destructor still frees the GL texture for code that does delete one.
class Texture {
public:
    explicit Texture(const std::string& path);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width = 0;
    int height = 0;
    // Of the decoded image: 8 per channel, so 8, 16, 24 or 32.
    int bitsPerPixel = 0;
    // GL_RED, GL_RG, GL_BGR or GL_BGRA by bitsPerPixel; the upload's data format.
    GLenum format = 0;
    GLuint id = 0;
};

// Builds the sky's cube map: face i of `facePaths` goes to GL_TEXTURE_CUBE_MAP_POSITIVE_X + i
// (+X, -X, +Y, -Y, +Z, -Z). Returns the new texture name, unbound; a face that cannot be
// decoded ends the process.
GLuint loadCubeMap(const std::array<std::string, 6>& facePaths);
