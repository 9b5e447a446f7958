#pragma once

// Builds the off-screen targets of the scene and glow passes at the framebuffer size,
// and the full-screen quad's position and texture-coordinate buffers, into gameState.
// Incomplete framebuffers are only reported; framebuffer 0 is bound afterwards.
// They live until the process ends, apart from what shutdown deletes.
void createRenderTargets();

// Once the framebuffer size has changed (the window was resized or went full screen), gives the
// window-sized targets new storage of that size and sets the viewport to it; a frame at an
// unchanged size calls nothing. False while the framebuffer is empty (a minimised window):
// there is nothing to draw into.
bool fitRenderTargets();
