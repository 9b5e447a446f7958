#pragma once

#include <GL/glew.h>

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
