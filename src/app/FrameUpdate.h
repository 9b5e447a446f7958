#pragma once

// Advances the game by one frame: input, camera follow, power-ups, plants, player and the
// view frustum, in that order. Called once per frame by the frame loop before physics.
void updateFrame();
