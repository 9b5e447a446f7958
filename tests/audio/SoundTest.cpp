/*
 * Runs the game's Sound class against SDL_mixer and checks the output format, the mixer channel
 * each sound lands on, and what the mixed output contains. Most tests build a scratch tree of pure
 * tones with writeToneTree and enter it with WorkingDirectory. They pick SDL's disk or dummy
 * driver with useAudioDriver before constructing Sound. They then query the mixer's channels
 * directly, or read the disk driver's file back and compare samples or tone strengths. The failure
 * cases check that a missing file or an unusable output leaves only the affected handles null,
 * channels at -1, and stdout and stderr empty.
 */
#include "AudioFixture.h"

#include "Sounds.h"
#include "audio/Sound.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

namespace {

// The mixer volume the music is expected at, out of SDL_mixer's maximum of 128; 26/128 is about a
// fifth.
constexpr int musicVolume = 26;

// A sound tree of short pure tones, so the mixed output can be read tone by tone.
void writeToneTree(const TempDir& tree, bool withMusic)
{
    // The files go under Verdaxis/music/ because each test constructs Sound with the tree root as
    // its working directory.
    const std::string folder = tree.path() + "/Verdaxis/music/";
    std::filesystem::create_directories(folder);
    if (withMusic) {
        // Every tone has its own frequency, so toneStrength can tell the sounds apart in the mix.
        ASSERT_TRUE(writeMp3(folder + "Background.mp3", tone(200.0, 1.0, 0.5), 1, 96));
    }
    ASSERT_TRUE(writeMp3(folder + "LSClash.mp3", tone(1000.0, 0.5, 0.25), 1, 96));
    ASSERT_TRUE(writeMp3(folder + "Energy.mp3", tone(440.0, 0.5, 0.25), 1, 96));
    ASSERT_TRUE(writeMp3(folder + "Jump.mp3", tone(300.0, 0.2, 0.25), 1, 96));
    ASSERT_TRUE(writeMp3(folder + "LSTurnOn.mp3", tone(100.0, 0.2, 0.25), 1, 96));
}

// Reads back the format SDL_mixer actually opened; an ASSERT failure here returns only from this
// helper, and the calling test continues.
void expectStereoS16At44100()
{
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    EXPECT_EQ(frequency, 44100);
    EXPECT_EQ(format, AUDIO_S16LSB);
    EXPECT_EQ(channels, 2);
}

int channelsPlaying()
{
    return Mix_Playing(-1);
}

TEST(SoundTest, MusicLoopsOnItsOwnChannelAtAFifthOfItsLevelFromTheFirstSample)
{
    const TempDir scratch;
    const std::string output = scratch.path() + "/mixed.raw";
    // A 1 ms pause per block lets two 30-second loops be mixed far faster than they would play.
    useAudioDriver("disk", output, "1");
    const WorkingDirectory inTree(builtSoundTree());

    auto sound = std::make_unique<Sound>();
    ASSERT_TRUE(sound->soundSystem);
    ASSERT_NE(sound->backgroundSound, nullptr);
    expectStereoS16At44100();
    EXPECT_EQ(sound->musicChannel, 0);
    EXPECT_EQ(Mix_Volume(sound->musicChannel, -1), musicVolume);
    EXPECT_EQ(Mix_Playing(sound->musicChannel), 1);

    // The decoded chunk is interleaved 16-bit stereo: alen / 2 gives the sample count, and half of
    // that gives the frames.
    const auto* music = reinterpret_cast<const int16_t*>(sound->backgroundSound->abuf);
    const std::vector<int16_t> track(music, music + sound->backgroundSound->alen / sizeof(int16_t));
    const size_t loopFrames = track.size() / 2;
    ASSERT_GE(loopFrames, 30u * 44100u);

    // Two whole loops after the music's first audible frame.
    std::vector<int16_t> mixed;
    // The first wait is for two loops' worth of bytes; leading silence in the output can raise
    // what is actually needed.
    uintmax_t wanted = 2 * track.size() * sizeof(int16_t);
    for (;;) {
        ASSERT_TRUE(waitForFileSize(output, wanted));
        mixed = readSamples(output);
        // `needed` counts samples: the silent lead-in frames plus two loops, times two channels.
        // If the file is short, the next pass waits for exactly that many bytes.
        const size_t needed = (firstSoundingFrame(mixed) + 2 * loopFrames) * 2;
        if (mixed.size() >= needed)
            break;
        wanted = needed * sizeof(int16_t);
    }
    // Destroying Sound must shut SDL's audio down again, which the next check confirms.
    sound.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // The track's own first audible frame, scaled as the mixer scales it.
    size_t trackStart = 0;
    // Skip the track's leading frames that the mixer's integer scaling turns to zero; a sample of
    // 4, for example, gives 4*26/128 = 0. This lines the track up with the silent lead-in that
    // firstSoundingFrame skipped in the output.
    while (track[2 * trackStart] * musicVolume / 128 == 0 && track[2 * trackStart + 1] * musicVolume / 128 == 0)
        ++trackStart;
    const size_t mixedStart = firstSoundingFrame(mixed);
    int worst = 0;
    double loudest = 0.0;
    // The modulo wraps the track index at loopFrames, so the comparison runs across the join into
    // the second loop.
    for (size_t frame = 0; frame < 2 * loopFrames - trackStart; ++frame) {
        for (size_t side = 0; side < 2; ++side) {
            const int expected = track[2 * ((trackStart + frame) % loopFrames) + side] * musicVolume / 128;
            const int actual = mixed[2 * (mixedStart + frame) + side];
            worst = std::max(worst, std::abs(actual - expected));
            loudest = std::max(loudest, std::abs(actual) / 32768.0);
        }
    }
    EXPECT_LE(worst, 1) << "the output is not the music at volume 26 of 128, looped without a gap";
    // A track peak between about 0.8 and 0.95, scaled by 26/128, lands between about 0.16 and
    // 0.19.
    EXPECT_GT(loudest, 0.15);
    EXPECT_LE(loudest, 0.21);
}

TEST(SoundTest, TwoEffectsOverlapAndEachLandsOnItsOwnChannel)
{
    const TempDir tree;
    writeToneTree(tree, false);
    const std::string output = tree.path() + "/mixed.raw";
    // With no delay argument, the disk driver writes in real time.
    useAudioDriver("disk", output);
    const WorkingDirectory inTree(tree.path());

    auto sound = std::make_unique<Sound>();
    ASSERT_TRUE(sound->soundSystem);
    EXPECT_EQ(sound->backgroundSound, nullptr);
    // With no Background.mp3 in the tree, no music channel is taken, which reads as -1.
    EXPECT_EQ(sound->musicChannel, -1);
    sound->playClash();
    const int clashChannel = sound->effectChannel;
    sound->playEnergy();
    const int energyChannel = sound->effectChannel;
    // Effects are expected on channels from 1 up.
    EXPECT_GE(clashChannel, 1);
    EXPECT_GE(energyChannel, 1);
    EXPECT_NE(clashChannel, energyChannel);
    EXPECT_EQ(channelsPlaying(), 2);

    std::vector<int16_t> mixed;
    // Half a second of output: 44100 frames × 4 bytes per stereo frame / 2.
    uintmax_t wanted = 44100 * 4 / 2;
    for (;;) {
        ASSERT_TRUE(waitForFileSize(output, wanted));
        mixed = readSamples(output);
        // Waits until a quarter second of frames exists past the first sound; each retry asks for
        // 44100 more bytes, which is a quarter second.
        if (firstSoundingFrame(mixed) + 44100 / 4 < mixed.size() / 2)
            break;
        wanted = mixed.size() * sizeof(int16_t) + 44100;
    }
    sound.reset();

    // Well inside both half-second tones: both are there at once, far above a frequency
    // neither of them has.
    const size_t window = firstSoundingFrame(mixed) + 2048;
    const double clash = toneStrength(mixed, window, 4096, 1000.0);
    const double energy = toneStrength(mixed, window, 4096, 440.0);
    const double neither = toneStrength(mixed, window, 4096, 700.0);
    // A tone at 0.25 of full scale scores 0.25 × 0.25² ≈ 0.0156 here, and the threshold is half of
    // that.
    EXPECT_GT(clash, 0.25 * 0.25 * 0.25 * 0.5);
    EXPECT_GT(energy, 0.25 * 0.25 * 0.25 * 0.5);
    // 700 Hz lies between the two tones, so it measures leakage, which must stay below a hundredth
    // of the clash.
    EXPECT_LT(neither, clash / 100.0);
}

// F held at 240 frames a second starts a clash on every frame, faster than clashes end. The
// output plays one block a second here, so nothing ends while the test runs.
TEST(SoundTest, ClashesOnEveryFrameAtTwoHundredFortyFramesASecondLeaveTheMusicAndThePickUpAChannel)
{
    const TempDir tree;
    writeToneTree(tree, true);
    // A 1000 ms pause per block keeps the mixer from finishing any clash while the loop runs.
    useAudioDriver("disk", tree.path() + "/mixed.raw", "1000");
    const WorkingDirectory inTree(tree.path());

    Sound sound;
    ASSERT_EQ(sound.musicChannel, 0);
    std::set<int> clashChannels;
    for (int frame = 0; frame < 240; ++frame) {
        sound.playClash();
        ASSERT_EQ(Mix_GetChunk(sound.effectChannel), sound.clashSound) << "frame " << frame;
        ASSERT_EQ(Mix_Playing(sound.effectChannel), 1) << "every held frame starts a clash";
        clashChannels.insert(sound.effectChannel);
    }
    // The 240 clashes are expected to share exactly 24 channels, none of them the music's.
    EXPECT_EQ(clashChannels.size(), 24u);
    EXPECT_FALSE(clashChannels.contains(sound.musicChannel));
    // That is 25: the music's channel plus those 24.
    EXPECT_EQ(channelsPlaying(), 25) << "the music and 24 clashes";

    // Power-ups collected one after another while F stays held.
    std::set<int> pickUpChannels;
    for (int collected = 0; collected < 8; ++collected) {
        sound.playEnergy();
        EXPECT_EQ(Mix_GetChunk(sound.effectChannel), sound.energySound) << "pick-up " << collected;
        EXPECT_EQ(Mix_Playing(sound.effectChannel), 1) << "pick-up " << collected;
        EXPECT_FALSE(clashChannels.contains(sound.effectChannel)) << "pick-up " << collected;
        pickUpChannels.insert(sound.effectChannel);
        // A clash after each pick-up, as the held key would cause; the pick-ups must still keep
        // channels apart from the clashes.
        sound.playClash();
    }
    EXPECT_EQ(pickUpChannels.size(), 8u) << "eight pick-ups at once, each on its own channel";
    EXPECT_EQ(Mix_Playing(sound.musicChannel), 1);
    // That is 33: the music, 24 clashes and 8 pick-ups; the extra clashes add no channel.
    EXPECT_EQ(channelsPlaying(), 33);
}

// Each missing file leaves only its own handle empty and only its own use silent; nothing is
// reported.
TEST(SoundTest, AMissingFileSilencesOnlyItsOwnSound)
{
    struct Case {
        const char* file;
        // A pointer to member lets one table name both the file to delete and the Sound field that
        // should end up null.
        Mix_Chunk* Sound::*handle;
    };
    const Case cases[] = {
        {"Background.mp3", &Sound::backgroundSound}, {"Jump.mp3", &Sound::jumpSound},
        {"Energy.mp3", &Sound::energySound},         {"LSClash.mp3", &Sound::clashSound},
        {"LSTurnOn.mp3", &Sound::turnOnSound},
    };
    // The dummy driver opens audio without needing a device or an output file.
    useAudioDriver("dummy");
    for (const Case& missing : cases) {
        SCOPED_TRACE(missing.file);
        const TempDir tree;
        writeToneTree(tree, true);
        std::filesystem::remove(tree.path() + "/Verdaxis/music/" + missing.file);
        const WorkingDirectory inTree(tree.path());

        // Both streams are captured around construction and use, so any diagnostic Sound prints
        // fails the checks below.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            Sound sound;
            ASSERT_TRUE(sound.soundSystem);
            for (const Case& other : cases)
                EXPECT_EQ(sound.*other.handle == nullptr, other.handle == missing.handle) << other.file;
            EXPECT_EQ(sound.musicChannel, missing.handle == &Sound::backgroundSound ? -1 : 0);

            sound.playClash();
            const int afterClash = sound.effectChannel;
            // Without its chunk, playClash leaves effectChannel at -1; with it, effectChannel is a
            // channel number.
            EXPECT_EQ(afterClash == -1, missing.handle == &Sound::clashSound);
            sound.playEnergy();
            // Without its chunk, playEnergy leaves effectChannel where the clash left it.
            EXPECT_EQ(sound.effectChannel == afterClash, missing.handle == &Sound::energySound);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(SoundTest, WithoutAUsableOutputTheGameRunsSilentAndSaysNothing)
{
    const TempDir tree;
    writeToneTree(tree, true);
    const WorkingDirectory inTree(tree.path());
    const std::string unwritable = tree.path() + "/no/such/folder/mixed.raw";
    // Two ways for opening to fail: a driver name SDL does not know, and the disk driver pointed
    // at a folder that does not exist.
    const std::pair<const char*, std::string> outputs[] = {{"no-such-driver", ""}, {"disk", unwritable}};
    for (const auto& [driver, file] : outputs) {
        SCOPED_TRACE(driver);
        useAudioDriver(driver, file);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            Sound sound;
            EXPECT_FALSE(sound.soundSystem);
            EXPECT_EQ(sound.backgroundSound, nullptr);
            EXPECT_EQ(sound.clashSound, nullptr);
            EXPECT_EQ(sound.musicChannel, -1);
            sound.playClash();
            sound.playEnergy();
            EXPECT_EQ(sound.effectChannel, -1);
        }
        // The failed start must not leave the audio subsystem initialised.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

// SDL's own choice of device, on a machine with no sound card: ALSA finds nothing and says so
// through libasound, which the game keeps quiet.
TEST(SoundTest, WithoutASoundCardAlsaSaysNothingEither)
{
    // /dev/snd holds ALSA's device nodes on Linux; when it exists, this no-device path cannot be
    // reached.
    if (std::filesystem::exists("/dev/snd"))
        GTEST_SKIP() << "this machine has a sound card";
    const TempDir tree;
    writeToneTree(tree, true);
    const WorkingDirectory inTree(tree.path());
    useAudioDriver("alsa");
    testing::internal::CaptureStderr();
    {
        const Sound sound;
        EXPECT_FALSE(sound.soundSystem);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
