#pragma once

// Builds every long-lived object of the game, once, after the window, its context and GLEW
// exist: physics, camera, input callbacks, fixed GL state, light, frustum, the nine shaders,
// text, model loader, sky, the world content, render targets and, last, the sound (whose
// creation starts the music, so it plays once loading is over).
void assembleScene();
