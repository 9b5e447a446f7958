// Writes the game's asset tree: `assetgen <folder>` fills <folder> (the game's "Verdaxis/")
// with every model, image and sound the game reads, the same bytes on every run.
#include "AssetTree.h"
#include "Sounds.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: assetgen <asset folder>" << std::endl;
        return 2;
    }
    const std::string root = argv[1];
    if (!writeAssetTree(root))
        return 1;
    writeSounds(root + "/music/");
    return 0;
}
