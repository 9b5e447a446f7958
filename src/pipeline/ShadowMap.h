#pragma once

// The shadow pass's depth-only framebuffer and its 6000 x 6000 depth texture.
// A plain record: shutdown deletes both GL names and then the record itself, so it has no
// destructor of its own that could delete them a second time.
struct ShadowMap {
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    unsigned int framebuffer = 0;
    unsigned int depthTexture = 0;
};

// Allocates level 0 of the texture bound to GL_TEXTURE_2D as a side x side depth texture and sets
// it up to be read as the scene shaders read the shadow map: linear filter, clamped edges and
// hardware depth comparison (less).
void allocateShadowDepthTexture(int side);

// Builds the framebuffer and texture of gameState.shadowMap, which must already exist.
// Returns whether the framebuffer is complete; when it is not, "fbo doesnt work" is printed
// and the shadow framebuffer is left bound.
bool createShadowMap();
