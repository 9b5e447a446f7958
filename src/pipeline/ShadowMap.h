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

// Builds the framebuffer and texture of gameState.shadowMap, which must already exist.
// Returns whether the framebuffer is complete; when it is not, "fbo doesnt work" is printed
// and the shadow framebuffer is left bound.
bool createShadowMap();
