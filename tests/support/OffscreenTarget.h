#pragma once

#include "ImageFiles.h"

#include <GL/glew.h>

// A small framebuffer with an RGBA8 colour texture and a 32-bit float depth texture, bound
// (with its viewport) while it lives, cleared to black and far depth.
class OffscreenTarget {
public:
    explicit OffscreenTarget(int size);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    void clear() const;
    Pixel pixel(int x, int y) const;
    float depth(int x, int y) const;
    int size() const { return side; }

private:
    int side;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depthTexture = 0;
};
