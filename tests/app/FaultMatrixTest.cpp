// The real binary on a damaged asset tree: every kind of asset missing, cut short and replaced
// by noise, and a machine without a usable audio device. A broken shader or image must end the
// game at once with its message and exit code 1, even with nobody at a terminal; everything
// else is reported or ignored and the game plays on until Escape.
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

enum class Damage { missing, truncated, randomBytes, edited, none };
enum class Outcome { fatal, runs };

struct FaultCase {
    const char* name;
    // Below the asset tree's "Verdaxis/" folder; empty when no file is damaged.
    const char* file;
    Damage damage;
    Outcome outcome;
    // Standard output must contain this (empty: nothing particular is printed).
    std::string message;
    // Extra environment for the game, "NAME=value".
    std::vector<std::string> environment = {};
    // Damage::edited: the first occurrence of `edit.first` becomes `edit.second`.
    std::pair<std::string, std::string> edit = {};
};

std::ostream& operator<<(std::ostream& out, const FaultCase& fault)
{
    return out << fault.name;
}

// A cut-off image is as broken as any other: its missing part is never made up. Noise never
// identifies as an image.
const std::string collada = "Verdaxis/Models/powerUp2.dae: Failed to load mesh: ";

const std::vector<FaultCase> faultCases = {
    {"ShaderMissing", "Shader/NormalMappingShader.fragment", Damage::missing, Outcome::fatal,
     "Failed to open shader file: 35632\n"},
    {"ShaderTruncated", "Shader/NormalMappingShader.fragment", Damage::truncated, Outcome::fatal,
     "Failed to compile shader\n"},
    {"ShaderRandom", "Shader/NormalMappingShader.fragment", Damage::randomBytes, Outcome::fatal,
     "Failed to compile shader\n"},
    {"VertexShaderMissing", "Shader/ShadowShader.vertex", Damage::missing, Outcome::fatal,
     "Failed to open shader file: 35633\n"},

    {"NormalMapMissing", "Models/Rock1/misc01n.jpg", Damage::missing, Outcome::fatal, "texture laoding failed\n"},
    {"NormalMapTruncated", "Models/Rock1/misc01n.jpg", Damage::truncated, Outcome::fatal, "texture laoding failed\n"},
    {"NormalMapRandom", "Models/Rock1/misc01n.jpg", Damage::randomBytes, Outcome::fatal, "texture laoding failed\n"},

    {"SkyFaceMissing", "Models/skybox/pink_planet_pos_y.tga", Damage::missing, Outcome::fatal,
     "texture laoding failed\n"},
    {"SkyFaceTruncated", "Models/skybox/pink_planet_pos_y.tga", Damage::truncated, Outcome::fatal,
     "texture laoding failed\n"},
    {"SkyFaceRandom", "Models/skybox/pink_planet_pos_y.tga", Damage::randomBytes, Outcome::fatal,
     "texture laoding failed\n"},

    {"ModelMissing", "Models/Rock1/Rock3.obj", Damage::missing, Outcome::runs,
     "Verdaxis/Models/Rock1/Rock3.obj: Failed to load mesh: "},
    {"ModelTruncated", "Models/Rock1/Rock3.obj", Damage::truncated, Outcome::runs, ""},
    {"ModelRandom", "Models/Rock1/Rock3.obj", Damage::randomBytes, Outcome::runs, ""},
    {"MaterialMissing", "Models/robot_no_arm2.mtl", Damage::missing, Outcome::runs, ""},

    // The first material texture the game loads, named by plant.mtl.
    {"MaterialTextureMissing", "Models/plant_leaf.jpg", Damage::missing, Outcome::fatal,
     "texture laoding failed\nVerdaxis/Models/plant_leaf.jpg\n"},

    // What fuzzing found in the importer, each refused before the importer reads the file: a
    // NUL byte in OBJ text (a write through a wild pointer), a letter in a COLLADA index list
    // (an endless loop that asks for gigabytes), an array without its count (a read through a
    // null pointer) and one shorter than its accessor (a read past its end).
    {"ModelNulByte", "Models/Rock1/Rock3.obj", Damage::edited, Outcome::runs,
     "Verdaxis/Models/Rock1/Rock3.obj: Failed to load mesh: NUL byte in model text \n", {},
     {"\nv ", std::string("\nv\0", 3)}},
    {"ColladaIndexListLetter", "Models/powerUp2.dae", Damage::edited, Outcome::runs,
     collada + "COLLADA numbers that do not fit the file \n", {}, {"<p>0 ", "<p>x "}},
    {"ColladaArrayWithoutCount", "Models/powerUp2.dae", Damage::edited, Outcome::runs,
     collada + "COLLADA numbers that do not fit the file \n", {}, {"-array\" count=", "-array\" xount="}},
    {"ColladaArrayShorterThanItsAccessor", "Models/powerUp2.dae", Damage::edited, Outcome::runs,
     collada + "COLLADA numbers that do not fit the file \n", {}, {"count=\"54\"", "count=\"5\""}},

    {"ColladaMissing", "Models/powerUp2.dae", Damage::missing, Outcome::runs,
     "Verdaxis/Models/powerUp2.dae: Failed to load mesh: "},
    {"ColladaTruncated", "Models/powerUp2.dae", Damage::truncated, Outcome::runs,
     "Verdaxis/Models/powerUp2.dae: Failed to load mesh: "},
    {"ColladaRandom", "Models/powerUp2.dae", Damage::randomBytes, Outcome::runs,
     "Verdaxis/Models/powerUp2.dae: Failed to load mesh: "},

    {"FontMissing", "ttf_Fonts/arial.ttf", Damage::missing, Outcome::runs,
     "ERROR::FREETYPE: Failed to load fontarial.ttf\n"},
    {"FontTruncated", "ttf_Fonts/arial.ttf", Damage::truncated, Outcome::runs, ""},
    {"FontRandom", "ttf_Fonts/arial.ttf", Damage::randomBytes, Outcome::runs,
     "ERROR::FREETYPE: Failed to load fontarial.ttf\n"},

    {"MusicMissing", "music/Background.mp3", Damage::missing, Outcome::runs, ""},
    {"MusicTruncated", "music/Background.mp3", Damage::truncated, Outcome::runs, ""},
    {"MusicRandom", "music/Background.mp3", Damage::randomBytes, Outcome::runs, ""},
    {"JumpSoundMissing", "music/Jump.mp3", Damage::missing, Outcome::runs, ""},
    {"JumpSoundTruncated", "music/Jump.mp3", Damage::truncated, Outcome::runs, ""},
    {"JumpSoundRandom", "music/Jump.mp3", Damage::randomBytes, Outcome::runs, ""},
    {"EnergySoundMissing", "music/Energy.mp3", Damage::missing, Outcome::runs, ""},
    {"EnergySoundTruncated", "music/Energy.mp3", Damage::truncated, Outcome::runs, ""},
    {"EnergySoundRandom", "music/Energy.mp3", Damage::randomBytes, Outcome::runs, ""},
    {"ClashSoundMissing", "music/LSClash.mp3", Damage::missing, Outcome::runs, ""},
    {"ClashSoundTruncated", "music/LSClash.mp3", Damage::truncated, Outcome::runs, ""},
    {"ClashSoundRandom", "music/LSClash.mp3", Damage::randomBytes, Outcome::runs, ""},
    {"TurnOnSoundMissing", "music/LSTurnOn.mp3", Damage::missing, Outcome::runs, ""},
    {"TurnOnSoundTruncated", "music/LSTurnOn.mp3", Damage::truncated, Outcome::runs, ""},
    {"TurnOnSoundRandom", "music/LSTurnOn.mp3", Damage::randomBytes, Outcome::runs, ""},

    // An output driver that does not exist stands for a machine without a sound card.
    {"NoAudioDevice", "", Damage::none, Outcome::runs, "", {"SDL_AUDIODRIVER=nonexistent", "AUDIODEV=hw:99,99"}},
};

void damageFile(const fs::path& file, Damage damage, const std::pair<std::string, std::string>& edit)
{
    switch (damage) {
    case Damage::missing:
        fs::remove(file);
        return;
    case Damage::truncated:
        fs::resize_file(file, fs::file_size(file) / 2);
        return;
    case Damage::randomBytes: {
        const auto size = fs::file_size(file);
        // A fixed seed: every run breaks the file the same way.
        std::mt19937 generator(20240611u);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (std::uintmax_t i = 0; i < size; ++i)
            out.put(static_cast<char>(generator() & 0xffu));
        return;
    }
    case Damage::edited: {
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const size_t at = bytes.find(edit.first);
        ASSERT_NE(at, std::string::npos) << edit.first << " in " << file;
        bytes.replace(at, edit.first.size(), edit.second);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    case Damage::none:
        return;
    }
}

class FaultMatrix : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrix, FatalFaultsEndAtOnceAndTheRestPlayOn)
{
    const FaultCase& fault = GetParam();
    TempDir run;
    fs::copy(fs::path(VERDAXIS_RUN_DIR) / "Verdaxis", fs::path(run.path()) / "Verdaxis", fs::copy_options::recursive);
    if (fault.damage != Damage::none) {
        const fs::path file = fs::path(run.path()) / "Verdaxis" / fault.file;
        ASSERT_TRUE(fs::exists(file)) << file;
        damageFile(file, fault.damage, fault.edit);
        ASSERT_FALSE(HasFailure());
    }

    // Standard input is /dev/null: no terminal, so a fatal path must not wait for a key.
    GameProcess game({.workingDirectory = run.path(), .environment = fault.environment});
    if (fault.outcome == Outcome::fatal) {
        EXPECT_EQ(game.waitForExit(60s), 1) << game.standardOutput() << game.standardError();
    } else {
        const std::string window = game.waitForWindow(60s);
        ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
        // The title changes only from the frame loop: the game got past assembly and plays.
        EXPECT_THAT(game.waitForTitlePrefix(window, "Verdaxis | FPS: ", 60s), ::testing::StartsWith("Verdaxis | FPS: "));
        EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0) << game.standardOutput() << game.standardError();
    }
    EXPECT_THAT(game.standardOutput(), HasSubstr(fault.message));
    EXPECT_THAT(game.standardError(), Not(HasSubstr("GL: "))) << "a damaged asset left a GL error behind";
}

std::string caseName(const ::testing::TestParamInfo<FaultCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(DamagedAssets, FaultMatrix, ::testing::ValuesIn(faultCases), caseName);

} // namespace
