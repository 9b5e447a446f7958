#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Helpers shared by the audio tests: the sound files, SDL's audio driver choice and the mixed
// output that SDL's "disk" driver writes to a file.

// The build folder, whose "Verdaxis/music/" holds the five sounds the build generated.
std::string builtSoundTree();

// A mono sine at `level` of full scale, with 5 ms fades so it starts and ends without a click.
std::vector<float> tone(double frequency, double seconds, double level);

// Chooses SDL's audio driver for the next audio start-up. With "disk", the mixed output goes
// to `outputFile`, and `delayMs` is the pause per mixed block ("" keeps real time).
void useAudioDriver(const std::string& driver, const std::string& outputFile = "", const std::string& delayMs = "");

// Changes the working directory for the lifetime of the object, since the game reads its
// sounds from relative paths.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous;
};

// Waits (up to a generous limit that only guards against a hang) until `path` holds at least
// `bytes` bytes; returns whether it got there.
bool waitForFileSize(const std::string& path, uintmax_t bytes);

// Interleaved signed 16-bit stereo samples, the format the game opens the output with.
std::vector<int16_t> readSamples(const std::string& path);

// Index of the first frame in which either channel is not silent, or the frame count.
size_t firstSoundingFrame(const std::vector<int16_t>& stereo);

// Strength of `frequency` in the left channel over `count` frames from `first` (Goertzel),
// normalised so a full-scale sine gives about 0.25.
double toneStrength(const std::vector<int16_t>& stereo, size_t first, size_t count, double frequency);
