/*
 * Generates the game's asset folders under a root directory and fills them with meshes, normal
 * maps, a leaf texture and the sky faces. The folders are created first, and then each file is
 * written in a fixed order. The chain of `&&` stops at the first failure, and `report` names that
 * failure on standard error.
 */
#include "AssetTree.h"

#include "ColladaWriter.h"
#include "Images.h"
#include "Models.h"
#include "ObjWriter.h"
#include "Sky.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// Every normal map is square at this size; each sky face uses the larger one.
constexpr int normalMapSize = 512;
constexpr int skyFaceSize = 1024;

// Passes the result through unchanged, so it can sit inside a boolean chain, and prints only on
// failure.
bool report(bool written, const std::string& what)
{
    if (!written)
        std::cerr << "assetgen: could not write " << what << std::endl;
    return written;
}

// The error_code overload reports failure instead of throwing. A folder that already exists is not
// an error.
bool makeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return report(!error, path);
}

} // namespace

// Returns true only if every folder and every file was written. Later files are not attempted
// after a failure.
bool writeAssetTree(const std::string& root)
{
    const std::string models = root + "/Models";
    const std::string rock1 = models + "/Rock1";
    const std::string rock = models + "/rock";
    const std::string ice = models + "/IceBlock";
    const std::string sky = models + "/skybox";
    // All four folders must exist before any writer runs, because the writers only open files
    // inside them.
    for (const std::string& folder : {rock1, rock, ice, sky}) {
        if (!makeFolder(folder))
            return false;
    }
    // Depths (in texels of height range) chosen by eye for each surface's roughness.
    return report(writeObj(groundRock(), rock1, "Rock3"), "Rock3.obj") &&
           report(writeJpeg(rock1 + "/misc01n.jpg", normalMap(groundHeights(normalMapSize), 5.0f)), "misc01n.jpg") &&
           report(writeObj(boulder(), rock1, "Rock2"), "Rock2.obj") &&
           report(writeJpeg(rock1 + "/NormalMap.jpg", normalMap(boulderHeights(normalMapSize), 9.0f)), "NormalMap.jpg") &&
           report(writeObj(pillar(), rock, "cylinder1"), "cylinder1.obj") &&
           report(writeJpeg(rock + "/paving02n.jpg", normalMap(pavingHeights(normalMapSize), 8.0f)), "paving02n.jpg") &&
           report(writeObj(groundPebbles(), rock, "rock"), "rock.obj") &&
           report(writeJpeg(rock + "/stone10n.jpg", normalMap(pebbleHeights(normalMapSize), 10.0f)), "stone10n.jpg") &&
           report(writeObj(iceBlock(), ice, "iceBlock"), "iceBlock.obj") &&
           report(writeTarga(ice + "/Killer_Frost_Ice_Block_N.tga", normalMap(iceHeights(normalMapSize), 6.0f)),
                  "Killer_Frost_Ice_Block_N.tga") &&
           report(writeCollada(powerUpCrystal(), models + "/powerUp2.dae"), "powerUp2.dae") &&
           report(writeObj(plant(), models, "plant"), "plant.obj") &&
           report(writeJpeg(models + "/" + leafTextureName, leafTexture(256)), leafTextureName) &&
           report(writeObj(flower(), models, "flower2"), "flower2.obj") &&
           report(writeObj(lightsaber(), models, "lightsaber2"), "lightsaber2.obj") &&
           report(writeObj(robotBody(), models, "robot_no_arm2"), "robot_no_arm2.obj") &&
           report(writeObj(robotArm(true), models, "right_arm2"), "right_arm2.obj") &&
           report(writeObj(robotArm(false), models, "left_arm2"), "left_arm2.obj") &&
           report(writeSky(sky, skyFaceSize), "the sky faces");
}
