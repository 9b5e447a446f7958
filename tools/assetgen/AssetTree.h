#pragma once

#include <string>

// Writes the game's models, normal maps, textures and sky faces below `root` (the folder the
// game knows as "Verdaxis/"). Prints what failed and answers false on any failure.
bool writeAssetTree(const std::string& root);
