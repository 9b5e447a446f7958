/*
 * Encodes small test images as TGA, PNG, JPEG and BMP, writes them to a temporary folder and loads
 * them through Texture or loadCubeMap. It then reads the texels back with glGetTexImage and
 * compares them with the source pixels, the file's bottom row first. Other tests check the
 * filtering, wrapping and bindings the loaders leave, and that two loads of one file give separate
 * textures. Bad files run as death tests expecting exit code 1, a message, then a line ending in
 * the file's path.
 */
#include "render/Texture.h"

#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

using ::testing::ContainsRegex;

namespace {

// Reads level 0 at four bytes per texel into a tightly packed vector. A face target cannot be
// bound on its own, so any target other than GL_TEXTURE_2D binds the cube map and reads the given
// face.
std::vector<Pixel> readTexels(GLenum target, GLuint texture, int width, int height)
{
    std::vector<Pixel> texels(static_cast<size_t>(width * height));
    glBindTexture(target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP, 0);
    return texels;
}

// What an RGB texture holds for a file pixel: grey lands in red, a grey image's alpha in
// green, and a colour image's alpha is dropped.
Pixel expectedTexel(const Pixel& p, int channels)
{
    switch (channels) {
    case 1:
        return {p.r, 0, 0, 255};
    case 2:
        return {p.r, p.a, 0, 255};
    default:
        return {p.r, p.g, p.b, 255};
    }
}

// Red, green and blue may each differ by up to tolerance, but alpha must match exactly.
bool near(const Pixel& a, const Pixel& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           a.a == b.a;
}

std::string describe(const Pixel& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

// Rows are pushed from y = 0, the image's top, and rows with y < size / 2 take top: 8 rows of each
// colour for size 16.
PixelImage twoHalves(int size, Pixel top, Pixel bottom)
{
    PixelImage image{size, size, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.pixels.push_back(y < size / 2 ? top : bottom);
    return image;
}

// channels is what the encoder writes and what bitsPerPixel / 8 must equal; format is the expected
// Texture::format.
struct TextureCase {
    const char* name;
    const char* fileName;
    PixelImage image;
    int channels;
    std::string (*encode)(const PixelImage&, int channels);
    GLenum format;
    int tolerance; // JPEG is lossy
};

// These wrappers give every encoder the signature of TextureCase::encode; the JPEG and BMP ones
// ignore channels.
std::string tgaBottomFirst(const PixelImage& image, int channels) { return tgaFile(image, channels, false); }
std::string tgaTopFirst(const PixelImage& image, int channels) { return tgaFile(image, channels, true); }
std::string png(const PixelImage& image, int channels) { return pngFile(image, channels); }
std::string jpeg(const PixelImage& image, int) { return jpegFile(image); }
std::string bmp(const PixelImage& image, int) { return bmpFile(image); }

void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.name; }

// Three-channel files expect GL_BGR whether TGA, PNG or BMP; only the Jpeg case allows a
// tolerance, 8 per channel.
const std::array textureCases{
    TextureCase{"Grey8Tga", "grey.tga", gradientImage(2, 2), 1, tgaBottomFirst, GL_RED, 0},
    TextureCase{"GreyAlpha16Png", "greyAlpha.png", gradientImage(2, 3), 2, png, GL_RG, 0},
    TextureCase{"Rgb24TgaBottomFirst", "bottom.tga", gradientImage(4, 2), 3, tgaBottomFirst, GL_BGR, 0},
    TextureCase{"Rgb24TgaTopFirst", "top.tga", gradientImage(4, 2), 3, tgaTopFirst, GL_BGR, 0},
    TextureCase{"Rgba32TgaDropsAlpha", "alpha.tga", gradientImage(2, 2), 4, tgaBottomFirst, GL_BGRA, 0},
    TextureCase{"Rgba32Png", "alpha.png", gradientImage(4, 3), 4, png, GL_BGRA, 0},
    // 3 pixels of 3 bytes: rows of 9 bytes, not a multiple of 4.
    TextureCase{"OddWidthRgb24", "odd.tga", gradientImage(3, 3), 3, tgaBottomFirst, GL_BGR, 0},
    TextureCase{"OddWidthGrey8", "oddGrey.png", gradientImage(3, 2), 1, png, GL_RED, 0},
    TextureCase{"Rgb24Bmp", "picture.bmp", gradientImage(3, 2), 3, bmp, GL_BGR, 0},
    TextureCase{"Jpeg", "photo.jpg", twoHalves(16, {200, 40, 40, 255}, {30, 60, 220, 255}), 3, jpeg, GL_BGR, 8},
    // No extension at all: the content alone identifies the format.
    TextureCase{"PngWithoutExtension", "sky_face", gradientImage(2, 2), 3, png, GL_BGR, 0},
};

class TextureTest : public GlTest, public ::testing::WithParamInterface<TextureCase> {
protected:
    TempDir files;
};

TEST_P(TextureTest, UploadsTheBottomRowAtTZeroWithColoursUnchanged)
{
    const TextureCase& c = GetParam();
    const std::string path = files.write(c.fileName, c.encode(c.image, c.channels));
    // Whatever alignment an earlier upload left behind must neither matter nor change.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

    const Texture texture(path);

    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The constructor must leave the alignment it found; resetting it to 4, GL's default, keeps
    // this test's 8 from reaching later tests.
    EXPECT_EQ(alignment, 8);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    EXPECT_EQ(texture.width, c.image.width);
    EXPECT_EQ(texture.height, c.image.height);
    EXPECT_EQ(texture.bitsPerPixel, c.channels * 8);
    EXPECT_EQ(texture.format, c.format);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<Pixel> texels = readTexels(GL_TEXTURE_2D, texture.id, c.image.width, c.image.height);
    for (int t = 0; t < c.image.height; ++t)
        for (int x = 0; x < c.image.width; ++x) {
            // Texture row t holds image row height - 1 - t, so in a 4 by 2 image row 0 is compared
            // with image row 1, the bottom one.
            const Pixel expected = expectedTexel(c.image.at(x, c.image.height - 1 - t), c.channels);
            const Pixel actual = texels[static_cast<size_t>(t * c.image.width + x)];
            EXPECT_TRUE(near(actual, expected, c.tolerance))
                << "texel (" << x << ", " << t << ") is " << describe(actual) << ", expected " << describe(expected);
        }
}

INSTANTIATE_TEST_SUITE_P(Images, TextureTest, ::testing::ValuesIn(textureCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class TextureStateTest : public GlTest {
protected:
    TempDir files;
};

TEST_F(TextureStateTest, IsMipmappedRgbWithRepeatWrapAndLeftUnbound)
{
    // 3 x 3 is not a power of two; it still gets a full mipmap chain.
    const Texture texture(files.write("odd.tga", tgaFile(gradientImage(3, 3), 4, false)));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    glBindTexture(GL_TEXTURE_2D, texture.id);
    GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0, alphaBits = -1, level1Width = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    // Level 1 of a 3-wide image is 3 / 2 rounded down, so 1 wide.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1Width);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_REPEAT);
    // The four-channel file still gives a texture with no alpha bits.
    EXPECT_EQ(alphaBits, 0);
    EXPECT_EQ(level1Width, 1);
}

TEST_F(TextureStateTest, LoadingOneFileTwiceMakesTwoTexturesAndDeletingOneFreesOnlyIt)
{
    const std::string path = files.write("a.png", pngFile(gradientImage(2, 2), 3));
    auto* first = new Texture(path);
    const Texture second(path);
    const GLuint firstId = first->id;
    EXPECT_NE(firstId, second.id);
    delete first;
    EXPECT_FALSE(glIsTexture(firstId));
    EXPECT_TRUE(glIsTexture(second.id));
}

TEST_F(TextureStateTest, CubeMapPutsFaceIOnPositiveXPlusI)
{
    const std::array<Pixel, 6> colours{Pixel{255, 0, 0, 255}, Pixel{0, 255, 0, 255}, Pixel{0, 0, 255, 255},
                                       Pixel{255, 255, 0, 255}, Pixel{0, 255, 255, 255}, Pixel{255, 0, 255, 255}};
    std::array<std::string, 6> paths;
    for (size_t i = 0; i < 6; ++i) {
        // An odd face size also exercises the tightly packed rows.
        PixelImage face{3, 3, std::vector<Pixel>(9, colours[i])};
        face.pixels[0] = Pixel{10, 20, 30, 255}; // top-left corner, to see the row order
        // Even faces are written top row first and odd faces bottom row first, so both orders must
        // end up the same.
        paths[i] = files.write("face" + std::to_string(i) + ".tga", tgaFile(face, 3, i % 2 == 0));
    }

    const GLuint cubeMap = loadCubeMap(paths);

    ASSERT_NE(cubeMap, 0u);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(bound, 0);
    // GL_TEXTURE_CUBE_MAP_POSITIVE_X + i walks the faces in GL's order +X, -X, +Y, -Y, +Z, -Z, so
    // path i must land on face i.
    for (GLenum i = 0; i < 6; ++i) {
        const std::vector<Pixel> texels = readTexels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, cubeMap, 3, 3);
        // texels[1] is column 1 of the bottom texel row, clear of the marked corner; the marked
        // pixel is expected at texels[6], that is 2 × 3 + 0, column 0 of the last row.
        EXPECT_EQ(texels[1], colours[i]) << "face " << i;
        // The file's top row is the last row in memory, as for 2D textures.
        EXPECT_EQ(texels[6], (Pixel{10, 20, 30, 255})) << "face " << i;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0, wrapR = 0;
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &wrapR);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Unlike the 2D textures, the cube map uses linear filtering without mipmaps and clamps on all
    // three axes.
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapR, GL_CLAMP_TO_EDGE);
    glDeleteTextures(1, &cubeMap);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct FailureCase {
    const char* name;
    const char* fileName;
    std::string content; // empty: the file is not written at all
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// A valid 4 by 4 RGB PNG cut to its first half, so its header stays whole but its data ends early.
std::string truncatedPng()
{
    const std::string whole = pngFile(gradientImage(4, 4), 3);
    return whole.substr(0, whole.size() / 2);
}

// A well-formed TGA header claiming 9000 x 9000 pixels, with no pixels behind it.
std::string oversizedTga()
{
    PixelImage tiny = gradientImage(1, 1);
    std::string file = tgaFile(tiny, 3, false);
    // 9000 is stored low byte first, 40 then 35, since 35 × 256 + 40 = 9000; the pair is then
    // copied for the height.
    file[12] = static_cast<char>(9000 & 0xff);
    file[13] = static_cast<char>(9000 >> 8);
    file[14] = file[12];
    file[15] = file[13];
    return file;
}

// An unknown extension gets the format message even when the file is missing; a known extension or
// recognised header gets the loading message instead.
const std::array failureCases{
    FailureCase{"GarbageWithUnknownExtension", "notes.dat", "this is not an image at all", "texture format unkown\n"},
    FailureCase{"MissingWithUnknownExtension", "missing.xyz", "", "texture format unkown\n"},
    FailureCase{"MissingWithKnownExtension", "missing.png", "", "texture laoding failed\n"},
    FailureCase{"GarbageWithKnownExtension", "broken.jpg", "this is not an image at all", "texture laoding failed\n"},
    // The header identifies a PNG even without an extension; decoding then fails.
    FailureCase{"TruncatedPngWithoutExtension", "cut", truncatedPng(), "texture laoding failed\n"},
    FailureCase{"LargerThanTheDecoderAccepts", "huge.tga", oversizedTga(), "texture laoding failed\n"},
};

class TextureFailureTest : public GlTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    static void SetUpTestSuite()
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        GlTest::SetUpTestSuite();
    }
    TempDir files;
};

// The message as it stands, then the file that failed on a line of its own. (A threadsafe
// death test runs the test again in a fresh process, with a folder of its own.)
TEST_P(TextureFailureTest, EndsTheProcessWithTheMessageThenTheFile)
{
    const FailureCase& c = GetParam();
    // Empty content leaves the file unwritten, so only its path is formed.
    const std::string path =
        c.content.empty() ? files.path() + "/" + c.fileName : files.write(c.fileName, c.content);
    // The message must be followed by a line ending in "/" and the file name, so the failing path
    // is printed last on its own line.
    EXPECT_EXIT((asNonInteractiveChild(), Texture(path)), ::testing::ExitedWithCode(1),
                ContainsRegex(std::string(c.message) + "[^\n]*/" + c.fileName + "\n"));
}

INSTANTIATE_TEST_SUITE_P(BadFiles, TextureFailureTest, ::testing::ValuesIn(failureCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TextureStateTest, CubeMapWithABadFaceEndsTheProcess)
{
    // TextureStateTest does not set the style in its suite setup, so this test sets it before its
    // death test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::array<std::string, 6> paths;
    for (size_t i = 0; i < 6; ++i)
        paths[i] = files.write("face" + std::to_string(i) + ".tga", tgaFile(gradientImage(2, 2), 3, false));
    // Face 4 now names a file that is never written, while the other five are valid.
    paths[4] = files.path() + "/missing_pos_z.tga";
    EXPECT_EXIT((asNonInteractiveChild(), loadCubeMap(paths)), ::testing::ExitedWithCode(1),
                ContainsRegex("texture laoding failed\n[^\n]*/missing_pos_z\\.tga\n"));
}

}
