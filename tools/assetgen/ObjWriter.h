#pragma once

#include "Mesh.h"

#include <string>

// Writes `folder`/`baseName`.obj and its material library `folder`/`baseName`.mtl. Every
// triangle becomes one face with its own three corners, so the importer hands the game
// consecutive vertex triples, which is what the collision meshes are built from.
bool writeObj(const ModelData& model, const std::string& folder, const std::string& baseName);
