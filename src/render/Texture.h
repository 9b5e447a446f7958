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

// Decodes an image file's bytes. The content decides the format; content that is not
// recognised is still tried when `path` carries a known image extension. Touches neither GL
// nor the process: the caller decides what a failure means.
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
