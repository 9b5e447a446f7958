// Model files the importer crashed, stalled or asked for gigabytes on (found by fuzzing), and
// what the game refuses before the importer sees a file.
#include "render/ModelFileCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const fs::path modelsFolder = fs::path(VERDAXIS_RUN_DIR) / "Verdaxis/Models";

std::string shippedCollada()
{
    return readFile(modelsFolder / "powerUp2.dae");
}

// The shipped COLLADA file with the first `from` changed to `to`.
std::string colladaWith(const std::string& from, const std::string& to)
{
    std::string bytes = shippedCollada();
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

// A skin whose weight counts ask for more pairs than its <v> holds.
std::string colladaSkin(const char* vcount, const char* v)
{
    return std::string(R"(<?xml version="1.0"?><COLLADA version="1.4.1"><library_controllers><controller id="c"><skin>)"
                       R"(<vertex_weights count="2"><input semantic="JOINT" source="#j" offset="0"/>)"
                       R"(<input semantic="WEIGHT" source="#w" offset="1"/><vcount>)") +
           vcount + "</vcount><v>" + v + "</v></vertex_weights></skin></controller></library_controllers></COLLADA>";
}

TEST(ModelFileCheck, EveryModelFileTheGameShipsPasses)
{
    int checked = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(modelsFolder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".obj" && extension != ".mtl" && extension != ".dae")
            continue;
        const std::optional<std::string> bytes = readModelFile(entry.path().string());
        ASSERT_TRUE(bytes) << entry.path();
        EXPECT_EQ(modelFileRefusal(*bytes), nullptr) << entry.path();
        ++checked;
    }
    EXPECT_GE(checked, 20);
    EXPECT_EQ(modelFileRefusal(colladaSkin("1 1", "0 0 0 1")), nullptr) << "a skin whose counts fit";
}

TEST(ModelFileCheck, RefusesWhatTheImporterCannotReadSafely)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // A write through a wild pointer in the OBJ parser; the name of the file plays no part.
        {"a NUL byte in OBJ text", std::string("v 0 0 0\nv 1 0") + '\0' + " 0\nf 1 2 3\n"},
        {"a NUL byte in COLLADA text", colladaWith("<p>0 ", std::string("<p>0", 4) + '\0')},
        {"more bytes than any model file", std::string(largestModelFile + 1, '\n')},
        // The index parser stops moving on a character it cannot read and appends to its list
        // for ever: a stall, then gigabytes.
        {"a letter in an index list", colladaWith("<p>0 ", "<p>x ")},
        {"a letter after a number in an index list", colladaWith("<p>0 ", "<p>0x ")},
        {"an entity in an index list", colladaWith("<p>0 ", "<p>&#120; ")},
        {"a CDATA section in an index list", colladaWith("<p>0 ", "<p><![CDATA[x]]> ")},
        {"a letter in a vertex count list", colladaSkin("1 x", "0 0 0 1")},
        // An array without its count is empty, and the accessor reads through a null pointer.
        {"an array without its count", colladaWith("-array\" count=", "-array\" xount=")},
        {"an array count that is not a number", colladaWith("count=\"54\"", "count=\"x4\"")},
        {"an array shorter than its accessor", colladaWith("count=\"54\"", "count=\"5\"")},
        {"an accessor reaching past its array", colladaWith("count=\"18\" stride=\"3\"", "count=\"18\" stride=\"4\"")},
        {"an accessor that starts past its array", colladaWith("stride=\"3\"", "stride=\"3\" offset=\"9\"")},
        {"an accessor naming no array", colladaWith("source=\"#geometry0-positions-array\"", "source=\"#nothing\"")},
        // Room is reserved for every count before anything is read.
        {"a count beyond the file's size", colladaWith("count=\"6\"", "count=\"4000000000\"")},
        {"a count beyond its index list", colladaWith("count=\"6\"", "count=\"600\"")},
        {"an input offset beyond its index list", colladaWith("offset=\"0\"", "offset=\"900\"")},
        {"an index beyond the file's size", colladaWith("<p>0 ", "<p>99999999 ")},
        {"weight counts beyond their pairs", colladaSkin("1 9", "0 0 0 1")},
    };
    for (const Case& c : cases)
        EXPECT_NE(modelFileRefusal(c.bytes), nullptr) << c.name;
}

// A file of any size costs at most a little more than the bound to read.
TEST(ModelFileCheck, ReadingStopsSoonAfterTheBound)
{
    const std::optional<std::string> endless = readModelFile("/dev/zero");
    ASSERT_TRUE(endless);
    EXPECT_GT(endless->size(), largestModelFile);
    EXPECT_LE(endless->size(), largestModelFile + (1u << 16));
    EXPECT_NE(modelFileRefusal(*endless), nullptr);
    EXPECT_FALSE(readModelFile("Verdaxis/Models/no such model.obj"));
}

} // namespace
