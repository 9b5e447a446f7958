#pragma once

// Loads the models and places the scenery, power-ups, plants and player in their fixed order.
// The order matters: a scenery body is built from the model file loaded last before it, and
// the player takes its five models from the game state.
void buildSceneLayout();
