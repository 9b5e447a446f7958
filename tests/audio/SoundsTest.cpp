#include "AudioFixture.h"

#include "Sounds.h"
#include "audio/Sound.h"
#include "support/TempDir.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The generated files as the game decodes them: through Sound, into 44.1 kHz stereo.
class GeneratedSoundsTest : public testing::Test {
protected:
    void SetUp() override
    {
        useAudioDriver("dummy");
        const WorkingDirectory inTree(builtSoundTree());
        sound = std::make_unique<Sound>();
        ASSERT_TRUE(sound->soundSystem);
    }

    static std::vector<int16_t> samplesOf(const Mix_Chunk* chunk)
    {
        const auto* first = reinterpret_cast<const int16_t*>(chunk->abuf);
        return {first, first + chunk->alen / sizeof(int16_t)};
    }

    static double peakOf(const std::vector<int16_t>& samples, size_t first, size_t end)
    {
        int peak = 0;
        for (size_t i = first; i < end; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak / 32768.0;
    }

    std::unique_ptr<Sound> sound;
};

// The build ran the generator once already; a second run here must match it byte for byte.
TEST(SoundsTest, TwoRunsWriteTheSameBytes)
{
    const TempDir again;
    writeSounds(again.path());
    for (const char* name : {"Background.mp3", "LSClash.mp3", "Energy.mp3", "Jump.mp3", "LSTurnOn.mp3"}) {
        SCOPED_TRACE(name);
        const std::string first = fileBytes(builtSoundTree() + "/Verdaxis/music/" + name);
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, fileBytes(again.path() + "/" + name));
    }
}

TEST_F(GeneratedSoundsTest, EveryFileDecodesToItsLengthAndEndsInSilence)
{
    struct Case {
        const char* name;
        Mix_Chunk* Sound::*handle;
        double shortest;
        double longest;
        double loudest;
    };
    const Case cases[] = {
        {"LSClash", &Sound::clashSound, 0.15, 0.25, 0.35},
        {"Energy", &Sound::energySound, 0.3, 1.5, 0.6},
        {"Jump", &Sound::jumpSound, 0.1, 0.6, 0.6},
        {"LSTurnOn", &Sound::turnOnSound, 0.5, 2.0, 0.6},
    };
    for (const Case& effect : cases) {
        SCOPED_TRACE(effect.name);
        const Mix_Chunk* chunk = sound.get()->*effect.handle;
        ASSERT_NE(chunk, nullptr);
        const std::vector<int16_t> samples = samplesOf(chunk);
        const double seconds = static_cast<double>(samples.size() / 2) / 44100.0;
        EXPECT_GE(seconds, effect.shortest);
        EXPECT_LE(seconds, effect.longest);
        EXPECT_GT(peakOf(samples, 0, samples.size()), 0.1);
        EXPECT_LE(peakOf(samples, 0, samples.size()), effect.loudest);
        // The last 5 ms: an effect cut off mid-wave would click.
        EXPECT_LT(peakOf(samples, samples.size() - 2 * 220, samples.size()), 0.01);
    }
}

TEST_F(GeneratedSoundsTest, MusicIsAGaplessLoopOfAtLeastThirtySecondsThatJoinsWithoutAClick)
{
    const std::vector<int16_t> music = samplesOf(sound->backgroundSound);
    const size_t frames = music.size() / 2;
    EXPECT_EQ(frames, 32u * 44100u) << "encoder delay or padding survived decoding";
    // Loud in the file, so a fifth of it is still clearly audible.
    EXPECT_GT(peakOf(music, 0, music.size()), 0.8);
    EXPECT_LT(peakOf(music, 0, music.size()), 0.95);

    for (size_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        int largestStep = 0;
        for (size_t frame = 1; frame < frames; ++frame)
            largestStep = std::max(largestStep, std::abs(music[2 * frame + side] - music[2 * (frame - 1) + side]));
        const int joinStep = std::abs(music[side] - music[2 * (frames - 1) + side]);
        EXPECT_LE(joinStep, largestStep / 4) << "the step from the last frame to the first stands out";
        // No silence at the join either: the loop starts and ends mid-music.
        EXPECT_GT(peakOf(music, 0, 2 * 441), 0.02);
        EXPECT_GT(peakOf(music, music.size() - 2 * 441, music.size()), 0.02);
    }
}

TEST_F(GeneratedSoundsTest, HoldingTheLightsaberKeyOverTheMusicDoesNotClip)
{
    // The clash restarts every frame at 60 frames per second; with the music at a fifth of
    // its level beneath, the sum must stay inside full scale.
    const std::vector<int16_t> clash = samplesOf(sound->clashSound);
    const double musicPeak = peakOf(samplesOf(sound->backgroundSound), 0, clash.size()) * 26.0 / 128.0;
    const size_t frameStep = 44100 / 60;
    const size_t clashFrames = clash.size() / 2;
    double loudest = 0.0;
    for (size_t frame = 0; frame < frameStep; ++frame) {
        for (size_t side = 0; side < 2; ++side) {
            double sum = 0.0;
            for (size_t back = frame; back < clashFrames; back += frameStep)
                sum += clash[2 * back + side] / 32768.0;
            loudest = std::max(loudest, std::abs(sum));
        }
    }
    EXPECT_LT(loudest + musicPeak, 1.0);
}

} // namespace
