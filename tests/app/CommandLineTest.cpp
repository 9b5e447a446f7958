/*
 * Checks two command-line helpers against tables of argument lists. parseCommandLine must either
 * set the window's width, height, fullscreen flag and refresh rate from the first four arguments
 * and print them to standard output, or leave a fresh state's values alone and print only the
 * usage text to standard error. takeDemoFlag must remove every exact "--demo" and keep the other
 * arguments in their order.
 */
#include "app/CommandLine.h"
#include "app/GameState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compared byte for byte with standard error, including the blank before each line break and the
// empty line at the end.
const std::string usage =
    "You can enter 4 valid arguments to set window properties: width height fullscreen(0|1) refreshrate \n"
    "Default Example: Verdaxis.exe 1024 768 0 60 \n\n";

// One row of the table: the arguments after the program name, the four values the state must hold
// afterwards, and which of the two outputs is expected.
struct ArgumentCase {
    const char* name;
    std::vector<const char*> arguments;
    int width;
    int height;
    bool fullscreen;
    int refreshRate;
    bool usagePrinted;
};

class CommandLineTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLineTest, SetsWindowPropertiesOrPrintsUsage)
{
    const ArgumentCase& c = GetParam();
    // The parser is given a program name first, as main would receive it.
    std::vector<const char*> argv{"verdaxis"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // A fresh state each run: the usage rows expect 1024, 768, window and 60, which this state
    // must still hold when parsing gives up.
    GameState state;

    // Both streams are captured before the call, so nothing the parser prints escapes the
    // comparison.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    parseCommandLine(static_cast<int>(argv.size()), argv.data(), state);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(state.windowWidth, c.width);
    EXPECT_EQ(state.windowHeight, c.height);
    EXPECT_EQ(state.fullscreen, c.fullscreen);
    EXPECT_EQ(state.refreshRate, c.refreshRate);
    if (c.usagePrinted) {
        EXPECT_EQ(err, usage);
        EXPECT_EQ(out, "");
        return;
    }
    EXPECT_EQ(err, "");
    // For the "Four" row the full expected output is "window mode: window \nwindow with:
    // 800\nwindow height: 600\nrefresh rate: 75\n".
    const std::string mode = c.fullscreen ? "window mode: fullscreen \n" : "window mode: window \n";
    EXPECT_EQ(out, mode + "window with: " + std::to_string(c.width) + "\nwindow height: " + std::to_string(c.height) +
                       "\nrefresh rate: " + std::to_string(c.refreshRate) + "\n");
}

// The rows fix the conversion rules: "abc" gives 0, "  +800x" gives 800, "-5" gives -5, any number
// other than 0 means fullscreen, and letters in the fullscreen slot mean window.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(ArgumentCase{"None", {}, 1024, 768, false, 60, true},
                      ArgumentCase{"Three", {"800", "600", "1"}, 1024, 768, false, 60, true},
                      ArgumentCase{"Four", {"800", "600", "0", "75"}, 800, 600, false, 75, false},
                      ArgumentCase{"FiveUsesFirstFour", {"640", "480", "0", "30", "99"}, 640, 480, false, 30, false},
                      ArgumentCase{"LettersConvertToZero", {"abc", "600", "0", "60"}, 0, 600, false, 60, false},
                      ArgumentCase{"LeadingBlanksAndSign", {"  +800x", "-5", "0", " 60"}, 800, -5, false, 60, false},
                      ArgumentCase{"FullscreenOne", {"800", "600", "1", "60"}, 800, 600, true, 60, false},
                      ArgumentCase{"FullscreenTwo", {"800", "600", "2", "60"}, 800, 600, true, 60, false},
                      ArgumentCase{"FullscreenMinusOne", {"800", "600", "-1", "60"}, 800, 600, true, 60, false},
                      ArgumentCase{"FullscreenLettersIsWindow", {"800", "600", "yes", "60"}, 800, 600, false, 60, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct DemoFlagCase {
    const char* name;
    std::vector<const char*> arguments;
    bool demo;
    std::vector<std::string> kept;
};

class DemoFlagTest : public ::testing::TestWithParam<DemoFlagCase> {};

TEST_P(DemoFlagTest, TakesOnlyTheFlagAndLeavesTheRestInOrder)
{
    const DemoFlagCase& c = GetParam();
    // The strings own writable copies because takeDemoFlag works on char pointers and may move
    // them within the array.
    std::vector<std::string> storage{"verdaxis"};
    storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    // A trailing null ends the array as it does for main, but it is not counted in argc.
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());

    EXPECT_EQ(takeDemoFlag(argc, argv.data()), c.demo);
    // The kept arguments are read with argc as the call left it, so a removed flag must also
    // shorten the count.
    std::vector<std::string> kept(argv.begin() + 1, argv.begin() + argc);
    EXPECT_EQ(kept, c.kept);
    EXPECT_STREQ(argv[0], "verdaxis");
}

// "OnlyTheExactWord" keeps near spellings such as "--demos" and "-demo".
INSTANTIATE_TEST_SUITE_P(
    Arguments, DemoFlagTest,
    ::testing::Values(DemoFlagCase{"None", {}, false, {}},
                      DemoFlagCase{"Alone", {"--demo"}, true, {}},
                      DemoFlagCase{"BeforeTheSize", {"--demo", "800", "600", "0", "75"}, true, {"800", "600", "0", "75"}},
                      DemoFlagCase{"AmongTheSize", {"800", "--demo", "600", "0", "75"}, true, {"800", "600", "0", "75"}},
                      DemoFlagCase{"SizeAlone", {"800", "600", "0", "75"}, false, {"800", "600", "0", "75"}},
                      DemoFlagCase{"OnlyTheExactWord", {"--demos", "-demo", "demo"}, false, {"--demos", "-demo", "demo"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}
