#pragma once

#include "render/DecodeAhead.h"

#include <vector>

// Builds every long-lived object of the game, once, after the window, its context and GLEW
// exist: physics, camera, input callbacks, fixed GL state, light, frustum, the nine shaders,
// text, model loader, sky, the world content, render targets and, last, the sound (whose
// creation starts the music, so it plays once loading is over).
void assembleScene();

// The files assembleScene decodes without GL (sky faces, normal maps, model files), in the
// order it reads them, for the decoding thread to read first.
std::vector<StartupFile> startupFiles();
