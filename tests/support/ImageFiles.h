#pragma once

#include "support/Pixel.h"

#include <string>
#include <vector>

// Tiny image files written by the tests themselves, from pixels listed top row first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels; // row by row, top row first
    Pixel at(int x, int rowFromTop) const { return pixels[static_cast<size_t>(rowFromTop * width + x)]; }
};

// A width x height image of distinct colours (every channel varies with x and y).
PixelImage gradientImage(int width, int height);
// Uncompressed TGA with 1 (grey, taken from r), 2 (grey + alpha), 3 or 4 channels, stored
// top row first or bottom row first as the header says.
std::string tgaFile(const PixelImage& image, int channels, bool storedTopFirst);
std::string pngFile(const PixelImage& image, int channels);
std::string jpegFile(const PixelImage& image);
std::string bmpFile(const PixelImage& image);

// Inside a death test: the game's fatal messages go to standard output, but the matcher reads
// standard error, and standard input must not be a terminal so the key wait is skipped.
void asNonInteractiveChild();
