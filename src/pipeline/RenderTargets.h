#pragma once

#include <GL/glew.h>

// The full-screen quad: two counter-clockwise triangles over the whole of normalised device
// space, two floats a vertex, positions on attribute 0 and texture coordinates on attribute 1.
// Tests draw the post-processing programs over the same corners.
constexpr GLfloat quadPositions[12] = {-1, -1, 1, -1, 1, 1, 1, 1, -1, 1, -1, -1};
constexpr GLfloat quadTexCoords[12] = {0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0};

// Builds the off-screen targets of the scene and glow passes at the framebuffer size,
// and the full-screen quad's position and texture-coordinate buffers, into gameState.
// Incomplete framebuffers are only reported; framebuffer 0 is bound afterwards.
// They live until the process ends, apart from what releaseRenderTargets deletes.
void createRenderTargets();

// Binds the full-screen quad's vertex array, made by the first normal frame that needs it and
// kept for the rest of the run; not made with the other targets.
void bindQuadVertexArray();

// Deletes what shutdown frees of the targets, in this order: the quad's two buffers, the scene
// pass's glow and colour textures, the quad's vertex array (0 when no normal frame was drawn:
// deleting it does nothing). Sets those names to 0. Both framebuffers, the scene depth texture
// and the glow texture are left to the end of the process.
void releaseRenderTargets();

// Once the framebuffer size has changed (the window was resized or went full screen), gives the
// window-sized targets new storage of that size and sets the viewport to it; a frame at an
// unchanged size calls nothing. False while the framebuffer is empty (a minimised window):
// there is nothing to draw into.
bool fitRenderTargets();
