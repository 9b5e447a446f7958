#pragma once

#include <string>
#include <vector>

// Writes the game's five sounds into `musicFolder` (created if missing): "Background.mp3",
// "LSClash.mp3", "Energy.mp3", "Jump.mp3" and "LSTurnOn.mp3". Everything is synthesised
// here with fixed seeds, so every run writes the same bytes. A file that cannot be written
// ends the generator with exit code 1, so a build never ships a partial tree.
void writeSounds(const std::string& musicFolder);

// Encodes `samples` (interleaved when `channels` is 2, full scale at +-1, 44.1 kHz) as a
// constant-bit-rate MP3 whose first frame carries the LAME tag, so decoders that honour it
// drop the encoder delay and padding and a loop joins without a gap. Returns false when the
// encoder or the file fails.
bool writeMp3(const std::string& path, const std::vector<float>& samples, int channels, int kilobitsPerSecond);

inline constexpr int soundSampleRate = 44100;
