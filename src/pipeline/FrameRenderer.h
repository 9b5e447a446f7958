#pragma once

// Draws one frame of the scene: in normal mode a shadow pass into the shadow map, a scene pass
// into the two-output scene framebuffer, a horizontal glow blur and a composite into the
// window; in wireframe mode the scene once, as lines, straight into the window. Draws nothing
// while the window is minimised.
void renderFrame();

// The scene pass's last draw, the ice block: blended over what is already in the bound scene
// target when transparency is on, without touching the target's glow output.
void drawIceBlock();

// Draws the full-screen quad's two triangles from its position and texture-coordinate buffers
// into attributes 0 and 1 of the current program, with the quad's vertex array bound.
void drawFullScreenQuad();

// The shadow pass's draws, into whatever shadow framebuffer is bound.
void renderShadowCasters();
