#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    int brightness() const { return r + g + b; }
};

// A framebuffer shaped like the game's scene target: two RGBA8 colour outputs (the frame and
// what glows) and a float depth texture. Bound, with its viewport, while it lives; cleared to
// black and far depth.
class PassTarget {
public:
    PassTarget(int width, int height);
    ~PassTarget();
    PassTarget(const PassTarget&) = delete;
    PassTarget& operator=(const PassTarget&) = delete;

    void bind() const;
    void clear() const;
    Rgba pixel(int output, int x, int y) const;
    // Every pixel of one output, bottom row first.
    std::vector<Rgba> pixels(int output) const;
    float depth(int x, int y) const;
    int width() const { return w; }
    int height() const { return h; }

private:
    int w;
    int h;
    GLuint framebuffer = 0;
    GLuint colour[2] = {};
    GLuint depthTexture = 0;
};

// A depth-only target made as the game makes its shadow map, only smaller, bound to texture
// unit 2 where the scene programs read "shadowMap".
class ShadowTarget {
public:
    explicit ShadowTarget(int size);
    ~ShadowTarget();
    ShadowTarget(const ShadowTarget&) = delete;
    ShadowTarget& operator=(const ShadowTarget&) = delete;

    // Binds the framebuffer with its viewport and clears the depth.
    void beginPass() const;
    void bindForSampling() const;

private:
    int side;
    GLuint framebuffer = 0;
    GLuint depthTexture = 0;
};

// A nearest-filtered RGBA8 texture from rows of pixels, bottom row first.
GLuint makeTexture(int width, int height, const std::vector<std::uint8_t>& rgba);

// The game's full-screen quad: two counter-clockwise triangles, positions on attribute 0 and
// texture coordinates on attribute 1.
class FullScreenQuad {
public:
    FullScreenQuad();
    ~FullScreenQuad();
    FullScreenQuad(const FullScreenQuad&) = delete;
    FullScreenQuad& operator=(const FullScreenQuad&) = delete;

    void draw() const;

private:
    GLuint vertexArray = 0;
    GLuint positions = 0;
    GLuint texCoords = 0;
};
