#pragma once

// Releases a fixed part of the game state, in a fixed order, while the context is still
// current; the rest is reclaimed when the process ends. Every released member becomes null.
//
// How long things live, in one place:
// - Freed here, in this order: the sky, texture, colour and text programs; the skybox; the
//   rock3, robot, plant, flower and power-up models; the shadow map (releaseShadowMap); the
//   depth-map program; the camera; the physics world (its ground body and world only: the
//   scenery's bodies and the character stay registered, unreleased); the text renderer; the
//   sound, which stops the music before the window closes; last the quad and the two scene
//   textures of the render targets (releaseRenderTargets). Each creator has its release beside
//   it; this order is the only thing that lives here.
// - Kept until exit on purpose, listed by keepUntilExit where they are made: the normal maps
//   and mesh textures, the per-mesh shadow programs and the collision meshes. They stay
//   reachable, so a leak checker tells them apart from memory lost by mistake.
// - Held by the game state and never deleted: the other programs (glow, post-processing,
//   blur, normal mapping), light, frustum and model loader, the other eight models, the
//   scenery objects, power-ups, plants and player, both off-screen framebuffers with the scene
//   depth and glow textures. The end of the process reclaims them, and GLFW's termination the
//   GL names with the context.
void shutdown();
