#pragma once

// Advances the game by one frame: input, camera follow, power-ups, plants, player, the sound's
// pause and mute, and the view frustum, in that order. Called once per frame by the frame loop
// before physics. A frame that starts paused reads input and rebuilds the view, nothing more.
void updateFrame();
