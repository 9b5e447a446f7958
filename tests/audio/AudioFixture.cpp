/*
 * Supplies the helpers shared by the audio tests: faded sine tones, SDL audio driver selection
 * through environment variables, a scoped change of working directory, and reading and measuring
 * the raw stream that SDL's disk driver writes. A test calls useAudioDriver before audio starts,
 * waits with waitForFileSize until enough output exists, and loads it with readSamples. It then
 * finds where sound begins with firstSoundingFrame and measures one frequency there with
 * toneStrength.
 */
#include "AudioFixture.h"

#include "Sounds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

std::string builtSoundTree()
{
    // The path comes from a compile-time definition, so it is fixed when the tests are built.
    return VERDAXIS_RUN_DIR;
}

std::vector<float> tone(double frequency, double seconds, double level)
{
    const auto count = static_cast<size_t>(seconds * soundSampleRate);
    // Five milliseconds of samples; at a 44100 Hz rate that is 220.
    const auto fade = static_cast<size_t>(0.005 * soundSampleRate);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        // The gain ramps linearly from 0 at either end to 1 once i is `fade` samples from both
        // ends; for example, i = 110 with fade 220 gives 0.5.
        const double edge = static_cast<double>(std::min({i, count - 1 - i, fade})) / static_cast<double>(fade);
        const double t = static_cast<double>(i) / soundSampleRate;
        samples[i] = static_cast<float>(level * edge * std::sin(2.0 * std::numbers::pi * frequency * t));
    }
    return samples;
}

void useAudioDriver(const std::string& driver, const std::string& outputFile, const std::string& delayMs)
{
    // The overwrite flag replaces values left by an earlier test, and SDL reads these when its
    // audio next starts, so this must run before a Sound is constructed.
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", outputFile.c_str(), 1);
    // An empty delay removes the variable rather than leaving an earlier test's value in place.
    if (delayMs.empty())
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", delayMs.c_str(), 1);
}

// The old directory is captured before the switch, so the destructor restores whatever was current
// at construction.
WorkingDirectory::WorkingDirectory(const std::string& path) : previous(std::filesystem::current_path().string())
{
    std::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory()
{
    std::filesystem::current_path(previous);
}

bool waitForFileSize(const std::string& path, uintmax_t bytes)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code error;
    // On failure file_size sets `error` instead of throwing, so a file the disk driver has not
    // created yet keeps the loop waiting.
    while (std::filesystem::file_size(path, error) < bytes || error) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<int16_t> readSamples(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Integer division drops a trailing odd byte, and memcpy copies the char data into int16_t
    // storage without reinterpreting the pointer.
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

size_t firstSoundingFrame(const std::vector<int16_t>& stereo)
{
    size_t frame = 0;
    // Frames are left/right pairs, so an empty or all-silent buffer yields the frame count.
    while (frame < stereo.size() / 2 && stereo[2 * frame] == 0 && stereo[2 * frame + 1] == 0)
        ++frame;
    return frame;
}

double toneStrength(const std::vector<int16_t>& stereo, size_t first, size_t count, double frequency)
{
    // Goertzel recurrence with coefficient 2·cos(ω) for the target frequency; only the left
    // channel, stereo[2*i], is fed in, scaled to about ±1.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / soundSampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (size_t i = first; i < first + count; ++i) {
        const double current = stereo[2 * i] / 32768.0 + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // Squared magnitude of the bin from the last two states; a sine of amplitude A gives A²N²/4,
    // so dividing by count² leaves A²/4, which is 0.25 at full scale.
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return power / (static_cast<double>(count) * static_cast<double>(count));
}
