/*
 * Checks the read-ahead loader, which reads listed startup images and models before the game asks
 * for them. startDecodingAhead takes the list, takeDecodedImage and takeImportedModel hand back
 * the result for one path, and stopDecodingAhead ends the reading. Each take is compared with a
 * direct readImageFile or importModelFile of the same path. Results must match whether the file
 * was read ahead, was never listed, or is taken after the stop.
 */
#include "render/DecodeAhead.h"

#include "ImageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Whatever the thread made of a file, the loader sees what reading it on the spot would give,
// failures included: a failure is told where the loader takes the file, not where it was read.
TEST(DecodeAhead, EachFileTakenGivesWhatReadingItThenWouldGive)
{
    TempDir files;
    files.write("good.tga", tgaFile(gradientImage(3, 2), 4, true));
    // Only the first 30 bytes are written, so the file is cut short and both reads must fail in
    // the same way.
    files.write("cut.tga", tgaFile(gradientImage(3, 2), 3, false).substr(0, 30));
    // Built with an explicit length of 9, so the NUL byte stays in the string and reaches the
    // file.
    files.write("refused.obj", std::string("v 0 0 0\0\n", 9));
    const std::string dir = files.path() + "/";
    // good.tga is listed twice, so a second take of the same path must still match. The gone files
    // do not exist.
    const std::vector<StartupFile> listed = {
        {StartupFile::Kind::image, dir + "good.tga"},  {StartupFile::Kind::image, dir + "cut.tga"},
        {StartupFile::Kind::image, dir + "gone.jpg"},  {StartupFile::Kind::model, dir + "gone.obj"},
        {StartupFile::Kind::model, dir + "refused.obj"}, {StartupFile::Kind::image, dir + "good.tga"},
    };
    startDecodingAhead(listed);

    for (const StartupFile& file : listed) {
        SCOPED_TRACE(file.path);
        if (file.kind == StartupFile::Kind::image) {
            const DecodedImage ahead = takeDecodedImage(file.path);
            const DecodedImage now = readImageFile(file.path);
            EXPECT_EQ(ahead.error, now.error);
            EXPECT_EQ(ahead.bitsPerPixel, now.bitsPerPixel);
            // Asserted, not expected, because std::equal below reads as many bytes from ahead as
            // now holds.
            ASSERT_EQ(ahead.width * ahead.height, now.width * now.height);
            if (now.pixels) {
                EXPECT_TRUE(std::equal(now.pixels.get(), now.pixels.get() + now.width * now.height * now.bitsPerPixel / 8,
                                       ahead.pixels.get()));
            }
        } else {
            const ImportedModel ahead = takeImportedModel(file.path);
            const ImportedModel now = importModelFile(file.path);
            EXPECT_EQ(ahead.scene == nullptr, now.scene == nullptr);
            EXPECT_EQ(ahead.failure, now.failure);
            // Every model listed here is missing or refused, so both results must carry a failure
            // text.
            EXPECT_FALSE(ahead.failure.empty());
        }
    }
    stopDecodingAhead();
}

TEST(DecodeAhead, FilesNotListedOrTakenAfterTheStopAreReadOnTheSpot)
{
    TempDir files;
    files.write("a.tga", tgaFile(gradientImage(2, 2), 3, false));
    const std::string path = files.path() + "/a.tga";
    // Forty copies of one path keep the list long when stopDecodingAhead is called below.
    std::vector<StartupFile> many(40, StartupFile{StartupFile::Kind::image, path});
    startDecodingAhead(many);
    // An unlisted path is read on the spot, and since that file does not exist the read fails with
    // loadingFailed.
    EXPECT_EQ(takeDecodedImage(files.path() + "/unlisted.tga").error, ImageError::loadingFailed);
    EXPECT_EQ(takeDecodedImage(path).width, 2);
    // Stopped with most of the list unread: the rest are read by the loader itself.
    stopDecodingAhead();
    // A second stop right after the first must leave later takes working.
    stopDecodingAhead();
    EXPECT_EQ(takeDecodedImage(path).width, 2);
    EXPECT_EQ(takeImportedModel(files.path() + "/none.obj").scene, nullptr);
}

}
