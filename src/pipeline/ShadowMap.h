#pragma once

// The side of the shadow map's square depth texture, unless the driver allows less. Not a power
// of two and independent of the window: the light's view covers the whole scene.
constexpr int shadowMapSize = 6000;

// The shadow pass's depth-only framebuffer and its square depth texture: shadowMapSize wide, or
// the largest texture the driver allows when that is smaller.
// A plain record: releaseShadowMap deletes both GL names and then the record itself, so it has
// no destructor of its own that could delete them a second time.
struct ShadowMap {
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    unsigned int framebuffer = 0;
    unsigned int depthTexture = 0;
    int side = 0;
};

// Allocates level 0 of the texture bound to GL_TEXTURE_2D as a side x side depth texture and sets
// it up to be read as the scene shaders read the shadow map: linear filter, clamped edges and
// hardware depth comparison (less).
void allocateShadowDepthTexture(int side);

// Builds the framebuffer and texture of gameState.shadowMap, which must already exist.
// Returns whether the framebuffer is complete; when it is not, "fbo doesnt work" is printed
// and the shadow framebuffer is left bound.
bool createShadowMap();
// The same for a driver whose textures are at most largestTextureSide texels wide; a smaller
// side than shadowMapSize gives a smaller map and one line saying so. Tests stand in for such a
// driver.
bool createShadowMap(int largestTextureSide);
// Deletes the framebuffer and texture of gameState.shadowMap, then the record, and leaves the
// pointer null; nothing when there is none.
void releaseShadowMap();
