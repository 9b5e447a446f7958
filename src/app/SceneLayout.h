#pragma once

#include "render/DecodeAhead.h"

#include <vector>

// Loads the models and places the scenery, power-ups, plants and player in their fixed order.
// The order matters: a scenery body is built from the model file loaded last before it, and
// the player takes its five models from the game state.
void buildSceneLayout();

// The normal maps and model files buildSceneLayout reads, in the order it reads them.
std::vector<StartupFile> sceneLayoutFiles();
