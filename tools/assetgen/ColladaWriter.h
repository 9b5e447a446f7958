#pragma once

#include "Mesh.h"

#include <string>

// Writes `model` as a COLLADA 1.4.1 document, Y up, metres: one geometry per part, each bound
// to its material's diffuse colour.
bool writeCollada(const ModelData& model, const std::string& path);
