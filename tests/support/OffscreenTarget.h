#pragma once

#include "support/Pixel.h"

#include <GL/glew.h>

#include <vector>

// A framebuffer with one or more nearest-filtered RGBA8 colour outputs (two, like the game's
// scene target: the frame and what glows) and a 32-bit float depth texture. Bound, with its
// viewport, while it lives; cleared to black and far depth.
class OffscreenTarget {
public:
    explicit OffscreenTarget(int size);
    OffscreenTarget(int width, int height, int outputs = 1);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    void bind() const;
    void clear() const;
    // (x, y) from the bottom-left corner, as the driver counts.
    Pixel pixel(int x, int y, int output = 0) const;
    // Every pixel of one output, bottom row first.
    std::vector<Pixel> pixels(int output) const;
    float depth(int x, int y) const;
    int width() const { return w; }
    int height() const { return h; }

private:
    void readFrom(int output) const;

    static constexpr int maxOutputs = 2;
    int w;
    int h;
    int outputCount;
    GLuint framebuffer = 0;
    GLuint colour[maxOutputs] = {};
    GLuint depthTexture = 0;
};
