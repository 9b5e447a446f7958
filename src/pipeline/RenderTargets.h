#pragma once

// Builds the off-screen targets of the scene and glow passes at the start-up window size,
// and the full-screen quad's position and texture-coordinate buffers, into gameState.
// Incomplete framebuffers are only reported; framebuffer 0 is bound afterwards.
// They live until the process ends, apart from what shutdown deletes.
void createRenderTargets();
