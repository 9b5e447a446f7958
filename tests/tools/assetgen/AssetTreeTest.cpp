// The asset tree as a whole: complete in the build folder, and reproducible byte for byte.
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// Every file the game reads at start-up, apart from the shaders, under the names it uses.
const char* const gameFiles[] = {
    "Verdaxis/Models/Rock1/Rock3.obj",       "Verdaxis/Models/Rock1/misc01n.jpg",
    "Verdaxis/Models/Rock1/Rock2.obj",       "Verdaxis/Models/Rock1/NormalMap.jpg",
    "Verdaxis/Models/rock/cylinder1.obj",    "Verdaxis/Models/rock/paving02n.jpg",
    "Verdaxis/Models/rock/rock.obj",         "Verdaxis/Models/rock/stone10n.jpg",
    "Verdaxis/Models/IceBlock/iceBlock.obj", "Verdaxis/Models/IceBlock/Killer_Frost_Ice_Block_N.tga",
    "Verdaxis/Models/powerUp2.dae",          "Verdaxis/Models/plant.obj",
    "Verdaxis/Models/flower2.obj",           "Verdaxis/Models/lightsaber2.obj",
    "Verdaxis/Models/robot_no_arm2.obj",     "Verdaxis/Models/right_arm2.obj",
    "Verdaxis/Models/left_arm2.obj",         "Verdaxis/Models/skybox/pink_planet_neg_x.tga",
    "Verdaxis/Models/skybox/pink_planet_pos_x.tga", "Verdaxis/Models/skybox/pink_planet_pos_y.tga",
    "Verdaxis/Models/skybox/pink_planet_neg_y.tga", "Verdaxis/Models/skybox/pink_planet_pos_z.tga",
    "Verdaxis/Models/skybox/pink_planet_neg_z.tga", "Verdaxis/ttf_Fonts/arial.ttf",
    "Verdaxis/music/Background.mp3",         "Verdaxis/music/LSClash.mp3",
    "Verdaxis/music/Energy.mp3",             "Verdaxis/music/Jump.mp3",
    "Verdaxis/music/LSTurnOn.mp3",
};

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every file below `root`, by its path relative to it.
std::map<std::string, std::string> treeContent(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Directories are skipped, and keys are relative to root, so trees in different temporary
        // folders compare under the same keys in sorted order.
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = contentOf(entry.path());
    }
    return files;
}

} // namespace

TEST(AssetTree, EveryFileTheGameReadsIsInTheBuildTree)
{
    for (const char* file : gameFiles) {
        // The paths are relative to the working directory. ASSERT stops at the first missing file,
        // before file_size is called on it, since file_size throws for a missing path.
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
        EXPECT_GT(std::filesystem::file_size(file), 0u) << file;
    }
}

TEST(AssetTree, TwoGeneratorRunsWriteIdenticalBytes)
{
    const TempDir first;
    const TempDir second;
    // Each run writes into a Verdaxis folder inside its own temporary directory.
    runCommand({ASSETGEN_BINARY, first.path() + "/Verdaxis"});
    runCommand({ASSETGEN_BINARY, second.path() + "/Verdaxis"});
    const auto firstFiles = treeContent(first.path());
    const auto secondFiles = treeContent(second.path());
    // The generator writes everything but the font (which the build copies).
    ASSERT_EQ(firstFiles.size(), std::size(gameFiles) - 1 + 11 /* material libraries */ + 1 /* leaf texture */);
    // gameFiles has 29 entries, so each run must write 29 - 1 + 11 + 1 = 40 files.
    ASSERT_EQ(secondFiles.size(), firstFiles.size());
    for (const auto& [path, content] : firstFiles) {
        // Presence is asserted first because at() throws for a missing key.
        ASSERT_TRUE(secondFiles.count(path)) << path;
        // Comparing with == inside EXPECT_TRUE keeps gtest from printing two binary files when
        // they differ.
        EXPECT_TRUE(secondFiles.at(path) == content) << path << " differs between runs";
    }
}
