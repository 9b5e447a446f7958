#pragma once

#include "render/ModelLoader.h"
#include "render/Texture.h"

#include <string>
#include <vector>

// A file the start-up reads that needs no GL to decode.
struct StartupFile {
    enum class Kind { image, model };
    Kind kind = Kind::image;
    std::string path;
};

// On a machine with two cores the GL thread would otherwise wait while it decodes files. A
// second thread reads and decodes the start-up's files in the order the loaders ask for them
// (and, after each model, the images its materials name), while the loaders go on with GL.
// The loaders take each result where they would have read the file themselves, so a file that
// fails still fails there, with the loader's own message. A file asked for that was not listed,
// or asked for once the thread was stopped, is decoded on the spot: the outcome is the same.
// Called from the main thread only.
void startDecodingAhead(std::vector<StartupFile> files);
DecodedImage takeDecodedImage(const std::string& path);
ImportedModel takeImportedModel(const std::string& path);
// Joins the thread after at most the file it is decoding; whatever was not taken is dropped.
// Every way out of the start-up calls it, the fatal one included.
void stopDecodingAhead();
