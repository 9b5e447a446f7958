// The Debian package as a player gets it: built by CPack from this build folder, unpacked
// into a scratch root and started through its launcher on the Xvfb display.
#include "support/GameProcess.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Runs a tool to its end and fails the test with its output when it does not succeed.
std::string runTool(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingDirectory)
{
    GameProcess tool({.arguments = arguments, .workingDirectory = workingDirectory, .program = program});
    const auto code = tool.waitForExit(170s);
    EXPECT_EQ(code, 0) << program << "\n" << tool.standardOutput() << tool.standardError();
    std::string output = tool.standardOutput();
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

// The package names of a Depends field, without their version constraints.
std::set<std::string> dependencyNames(const std::string& field)
{
    std::set<std::string> names;
    std::stringstream entries(field);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        const auto start = entry.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        const auto end = entry.find_first_of(" (", start);
        names.insert(entry.substr(start, end - start));
    }
    return names;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// The Debian packages that ship the files a "dpkg -S" pattern matches, as it names them
// ("libglfw3:amd64: /usr/lib/x86_64-linux-gnu/libglfw.so.3").
std::set<std::string> packagesShipping(const std::string& pattern)
{
    GameProcess search({.arguments = {"--search", pattern}, .workingDirectory = "/", .program = VERDAXIS_DPKG});
    search.waitForExit(30s);
    std::set<std::string> packages;
    std::stringstream lines(search.standardOutput());
    std::string line;
    while (std::getline(lines, line)) {
        const std::string owners = line.substr(0, line.find(": "));
        std::stringstream names(owners);
        std::string name;
        while (std::getline(names, name, ',')) {
            name.erase(0, name.find_first_not_of(' '));
            packages.insert(name.substr(0, name.find(':')));
        }
    }
    return packages;
}

// What the process runs and where, once the launcher has handed over to the game; the same
// pid shows the launcher then the game, because the launcher leaves by exec.
struct RunningProgram {
    fs::path executable;
    fs::path workingDirectory;
    std::vector<std::string> arguments;
};

std::optional<RunningProgram> waitForExec(GameProcess& process, const fs::path& executable)
{
    const fs::path proc = "/proc/" + std::to_string(process.pid());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (process.running() && std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        const fs::path running = fs::read_symlink(proc / "exe", error);
        if (!error && running == executable) {
            RunningProgram program{running, fs::read_symlink(proc / "cwd", error), {}};
            std::stringstream cmdline(readFile(proc / "cmdline"));
            std::string argument;
            while (std::getline(cmdline, argument, '\0'))
                program.arguments.push_back(argument);
            return program;
        }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

// The paragraphs of a deb822 file (control, DEP-5 copyright) as field name to value; a value
// keeps its continuation lines, each still led by its blank.
using Paragraph = std::map<std::string, std::string>;

std::vector<Paragraph> deb822Paragraphs(const std::string& text)
{
    std::vector<Paragraph> paragraphs(1);
    std::string current;
    for (const std::string& line : splitLines(text)) {
        if (line.empty()) {
            if (!paragraphs.back().empty())
                paragraphs.emplace_back();
        } else if (line.front() == ' ' && !current.empty()) {
            paragraphs.back()[current] += "\n" + line;
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            current = line.substr(0, colon);
            const auto value = line.find_first_not_of(' ', colon + 1);
            paragraphs.back()[current] = value == std::string::npos ? "" : line.substr(value);
        }
    }
    if (paragraphs.back().empty())
        paragraphs.pop_back();
    return paragraphs;
}

// The text of a multi-line field with its continuation marks undone: the leading blank goes,
// a lone "." stands for an empty line.
std::string continuationText(const std::string& value)
{
    std::string text;
    const std::vector<std::string> lines = splitLines(value);
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const std::string line = lines[index].substr(1);
        text += (line == "." ? "" : line) + "\n";
    }
    return text;
}

// The keys of the README's controls table ("W / S", "Space", "F2", ...).
std::vector<std::string> readmeControls(const std::string& readme)
{
    std::vector<std::string> keys;
    bool inControls = false;
    for (const std::string& line : splitLines(readme)) {
        if (line.rfind("## ", 0) == 0)
            inControls = line == "## Controls";
        if (!inControls || line.rfind("| ", 0) != 0 || line == "| Key | Action |")
            continue;
        const auto end = line.find(" |", 2);
        keys.push_back(line.substr(2, end - 2));
    }
    return keys;
}

// CPack runs once for the whole program (one CTest test), the cases share the unpacked root.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = std::make_unique<TempDir>();
        const fs::path output = fs::path(scratch->path()) / "out";
        runTool(VERDAXIS_CPACK, {"-G", "DEB", "--config", VERDAXIS_RUN_DIR "/CPackConfig.cmake", "-B", output},
                VERDAXIS_RUN_DIR);
        for (const auto& entry : fs::directory_iterator(output))
            if (entry.path().extension() == ".deb")
                debFile = entry.path();
        ASSERT_FALSE(debFile.empty()) << "cpack left no .deb in " << output;
        // A blank in the root keeps the launcher honest about quoting its own paths.
        root = fs::path(scratch->path()) / "scratch root";
        runTool(VERDAXIS_DPKG_DEB, {"-x", debFile, root}, scratch->path());
        // fonts-liberation2, a dependency, where an install on this root would have it: the
        // package's font is a link to its Liberation Sans.
        const fs::path font = root / fs::path(VERDAXIS_SYSTEM_FONT).relative_path();
        fs::create_directories(font.parent_path());
        fs::copy_file(VERDAXIS_SYSTEM_FONT, font);
    }

    static void TearDownTestSuite() { scratch.reset(); }

    void SetUp() override
    {
        if (debFile.empty())
            FAIL() << "no package was built";
    }

    static fs::path launcher() { return root / "usr/games/verdaxis"; }
    static fs::path game() { return root / "usr/games/verdaxis-bin"; }
    static fs::path dataFolder() { return root / "usr/share/games/verdaxis"; }
    static fs::path docFolder() { return root / "usr/share/doc/verdaxis"; }
    static fs::path manualPage() { return root / "usr/share/man/man6/verdaxis.6.gz"; }

    static std::string field(const std::string& name)
    {
        return runTool(VERDAXIS_DPKG_DEB, {"--field", debFile, name}, scratch->path());
    }

    static inline std::unique_ptr<TempDir> scratch;
    static inline fs::path debFile;
    static inline fs::path root;
};

TEST_F(DebianPackage, ControlFieldsDescribeAGameThatNeedsItsLibraries)
{
    EXPECT_EQ(field("Package"), "verdaxis");
    EXPECT_EQ(field("Section"), "games");
    EXPECT_EQ(field("Architecture"), runTool(VERDAXIS_DPKG, {"--print-architecture"}, "/"));
    EXPECT_THAT(field("Maintainer"), ::testing::MatchesRegex(".+ <.+@.+>"));
    EXPECT_THAT(field("Description"), HasSubstr("robot with a lightsaber"));

    const std::string dependsField = field("Depends");
    const std::set<std::string> depends = dependencyNames(dependsField);
    for (const char* package : {"libc6", "libstdc++6", "libglfw3", "libglew2.2", "fonts-liberation2"})
        EXPECT_TRUE(depends.count(package)) << package << " missing from Depends: " << dependsField;

    // Every shared library the installed game links must come from a package it depends on.
    const std::string dynamic = runTool(VERDAXIS_READELF, {"--dynamic", game()}, "/");
    const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    int libraries = 0;
    for (std::sregex_iterator match(dynamic.begin(), dynamic.end(), needed), end; match != end; ++match) {
        const std::string soname = (*match)[1];
        ++libraries;
        std::set<std::string> owners = packagesShipping("*/" + soname);
        const bool covered = std::any_of(owners.begin(), owners.end(),
                                         [&](const std::string& owner) { return depends.count(owner) > 0; });
        EXPECT_TRUE(covered) << soname << " comes from none of Depends: " << dependsField;
    }
    EXPECT_GE(libraries, 4) << dynamic;
}

TEST_F(DebianPackage, LaysOutLauncherGameAndTheWholeAssetTree)
{
    for (const fs::path& program : {launcher(), game()}) {
        const auto permissions = fs::status(program).permissions();
        EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none) << program;
    }
    EXPECT_EQ(readFile(launcher()).substr(0, 10), "#!/bin/sh\n");
    EXPECT_EQ(readFile(game()).substr(0, 4), "\x7f" "ELF");
    // Shipped stripped: debug information belongs in a separate package, not on every machine.
    EXPECT_LT(fs::file_size(game()), fs::file_size(VERDAXIS_BINARY));
    for (const char* file : {"README.md", "copyright", "changelog.Debian.gz"})
        EXPECT_TRUE(fs::is_regular_file(docFolder() / file)) << file;

    // The asset tree goes over file for file: nothing lost, nothing cut short, nothing extra,
    // except the build tree's copy of the font, which the package replaces by a link.
    std::map<std::string, std::uintmax_t> built;
    std::map<std::string, std::uintmax_t> installed;
    std::set<std::string> links;
    const fs::path builtTree = fs::path(VERDAXIS_RUN_DIR) / "Verdaxis";
    const fs::path installedTree = dataFolder() / "Verdaxis";
    for (const auto& entry : fs::recursive_directory_iterator(builtTree))
        if (entry.is_regular_file())
            built[entry.path().lexically_relative(builtTree)] = entry.file_size();
    for (const auto& entry : fs::recursive_directory_iterator(installedTree)) {
        if (entry.is_symlink())
            links.insert(entry.path().lexically_relative(installedTree));
        else if (entry.is_regular_file())
            installed[entry.path().lexically_relative(installedTree)] = entry.file_size();
    }
    EXPECT_TRUE(built.count("Shader/TextureShader.vertex"));
    EXPECT_EQ(built.erase("ttf_Fonts/arial.ttf"), 1u);
    EXPECT_EQ(installed, built);
    EXPECT_EQ(links, std::set<std::string>{"ttf_Fonts/arial.ttf"});
}

TEST_F(DebianPackage, FontIsTheSystemLiberationSansLinkedTheDebianWay)
{
    const std::string font = VERDAXIS_SYSTEM_FONT;
    EXPECT_EQ(packagesShipping(font), std::set<std::string>{"fonts-liberation2"});
    EXPECT_TRUE(dependencyNames(field("Depends")).count("fonts-liberation2"));

    // Debian links within one top-level folder relatively and across them absolutely, so the
    // package (under /usr like the font) gets a relative link, an install elsewhere an absolute one.
    const fs::path elsewhere = fs::path(scratch->path()) / "opt" / "verdaxis";
    runTool(VERDAXIS_CMAKE, {"--install", VERDAXIS_RUN_DIR, "--prefix", elsewhere}, scratch->path());
    struct Case {
        std::string name;
        fs::path link;
        fs::path installedFolder;
        bool relative;
    };
    const fs::path fontFolder = "share/games/verdaxis/Verdaxis/ttf_Fonts";
    const Case cases[] = {
        {"the package", root / "usr" / fontFolder / "arial.ttf", "/usr" / fontFolder, true},
        {"cmake --install to another prefix", elsewhere / fontFolder / "arial.ttf", elsewhere / fontFolder, false},
    };
    for (const Case& install : cases) {
        SCOPED_TRACE(install.name);
        std::error_code error;
        const fs::path target = fs::read_symlink(install.link, error);
        ASSERT_FALSE(error) << install.link << " is not a link";
        EXPECT_EQ(target.is_relative(), install.relative) << target;
        EXPECT_EQ((install.installedFolder / target).lexically_normal(), font) << target;
    }
}

TEST_F(DebianPackage, CopyrightIsMachineReadableAndCarriesTheLicenceText)
{
    const std::vector<Paragraph> paragraphs = deb822Paragraphs(readFile(docFolder() / "copyright"));
    ASSERT_GE(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs.front().at("Format"), "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    EXPECT_EQ(paragraphs.front().at("Upstream-Name"), "Verdaxis");

    // Every Files paragraph names its holder and a licence whose text stands in its own paragraph.
    std::set<std::string> used;
    std::map<std::string, std::string> texts;
    bool coversEverything = false;
    for (const Paragraph& paragraph : paragraphs) {
        if (!paragraph.count("License"))
            continue;
        const std::string& license = paragraph.at("License");
        const std::string name = license.substr(0, license.find('\n'));
        if (paragraph.count("Files")) {
            coversEverything = coversEverything || paragraph.at("Files") == "*";
            EXPECT_THAT(paragraph.at("Copyright"), HasSubstr("The Verdaxis developers"));
            used.insert(name);
        } else {
            texts[name] = continuationText(license);
        }
    }
    EXPECT_TRUE(coversEverything);
    ASSERT_FALSE(used.empty());
    for (const std::string& name : used)
        EXPECT_TRUE(texts.count(name)) << "no text for licence " << name;

    // The same licence as the source tree's LICENSE, word for word from its grant on.
    const std::string license = readFile(fs::path(VERDAXIS_SOURCE_DIR) / "LICENSE");
    const auto grant = license.find("Permission is hereby granted");
    ASSERT_NE(grant, std::string::npos);
    EXPECT_THAT(license, HasSubstr("Copyright (c) 2026 The Verdaxis developers"));
    EXPECT_EQ(texts["Expat"], license.substr(grant));
}

TEST_F(DebianPackage, ChangelogAndManualPageAreCompressedReproducibly)
{
    // gzip -9n: no file name and no time stamp in the header, the maximum-compression mark set.
    for (const fs::path& file : {docFolder() / "changelog.Debian.gz", manualPage()}) {
        SCOPED_TRACE(file.string());
        const std::string bytes = readFile(file);
        ASSERT_GE(bytes.size(), 18u);
        EXPECT_EQ(bytes.substr(0, 3), "\x1f\x8b\x08");
        EXPECT_EQ(bytes[3] & 0x08, 0) << "file name stored";
        EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "time stamp stored";
        EXPECT_EQ(bytes[8], 2) << "not compressed with -9";
    }

    std::string source = readFile(fs::path(VERDAXIS_SOURCE_DIR) / "packaging/changelog");
    while (!source.empty() && source.back() == '\n')
        source.pop_back();
    const std::string changelog = runTool(VERDAXIS_GZIP, {"-dc", docFolder() / "changelog.Debian.gz"}, "/");
    EXPECT_EQ(changelog, source);
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')).rfind("verdaxis (" + field("Version") + ") ", 0), 0u)
        << "the first entry is not this package's version";
}

TEST_F(DebianPackage, ManualPageCoversCommandLineControlsFilesAndExitStatus)
{
    GameProcess man({.arguments = {"--warnings", "--local-file", manualPage()},
                     .workingDirectory = "/",
                     .environment = {"LC_ALL=C", "MANWIDTH=100"},
                     .program = VERDAXIS_MAN});
    ASSERT_EQ(man.waitForExit(60s), 0) << man.standardError();
    EXPECT_EQ(man.standardError(), "") << "formatter warnings";
    const std::string page = man.standardOutput();

    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONTROLS", "FILES", "EXIT STATUS"})
        EXPECT_THAT(page, HasSubstr(std::string("\n") + section + "\n")) << section;
    EXPECT_THAT(page, HasSubstr("verdaxis [--demo] [width height fullscreen refreshrate]"));
    EXPECT_THAT(page, HasSubstr("You can enter 4 valid arguments to set window properties: width height "
                                    "fullscreen(0|1) refreshrate\n"));
    EXPECT_THAT(page, HasSubstr("/usr/share/games/verdaxis/Verdaxis/"));

    // Every key of the README's controls table heads an entry of the page's CONTROLS section.
    const auto start = page.find("\nCONTROLS\n");
    const auto end = page.find("\nFILES\n");
    ASSERT_LT(start, end);
    std::vector<std::string> entries;
    for (const std::string& line : splitLines(page.substr(start, end - start)))
        if (const auto first = line.find_first_not_of(' '); first != std::string::npos)
            entries.push_back(line.substr(first));
    const std::vector<std::string> keys = readmeControls(readFile(docFolder() / "README.md"));
    EXPECT_GE(keys.size(), 13u);
    for (const std::string& key : keys) {
        const bool listed = std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
            return entry == key || entry.rfind(key + " ", 0) == 0;
        });
        EXPECT_TRUE(listed) << key << " missing from the manual's controls";
    }
}

TEST_F(DebianPackage, MenuEntryValidatesAndStartsTheLauncherWithItsIcon)
{
    const fs::path entry = root / "usr/share/applications/verdaxis.desktop";
    GameProcess validate({.arguments = {entry}, .workingDirectory = "/", .program = VERDAXIS_DESKTOP_FILE_VALIDATE});
    EXPECT_EQ(validate.waitForExit(30s), 0);
    EXPECT_EQ(validate.standardOutput() + validate.standardError(), "");

    std::map<std::string, std::string> keys;
    for (const std::string& line : splitLines(readFile(entry)))
        if (const auto equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    EXPECT_EQ(keys["Categories"], "Game;ActionGame;");
    EXPECT_EQ(keys["Exec"], launcher().filename());
    EXPECT_EQ(keys["Icon"], "verdaxis");
    const std::string icon = readFile(root / "usr/share/icons/hicolor/scalable/apps" / (keys["Icon"] + ".svg"));
    EXPECT_THAT(icon, HasSubstr("<svg xmlns=\"http://www.w3.org/2000/svg\""));
}

TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarningOfOurs)
{
    // The first changelog entry of a new Debian package closes its "intent to package" bug in
    // the Debian archive; this package is not uploaded there, so there is no bug to name.
    const std::set<std::string> acceptedWarnings{"initial-upload-closes-no-bugs"};
    GameProcess lintian({.arguments = {debFile}, .workingDirectory = scratch->path(), .program = VERDAXIS_LINTIAN});
    EXPECT_EQ(lintian.waitForExit(170s), 0) << lintian.standardOutput() << lintian.standardError();
    const std::regex hint(R"(^([A-Z]): verdaxis: (\S+))");
    for (const std::string& line : splitLines(lintian.standardOutput())) {
        std::smatch match;
        if (!std::regex_search(line, match, hint))
            continue;
        EXPECT_NE(match[1], "E") << line;
        if (match[1] == "W") {
            EXPECT_TRUE(acceptedWarnings.count(match[2])) << line;
        }
    }
}

TEST_F(DebianPackage, LauncherStartsTheGameInItsDataFolderAndEscapeEndsIt)
{
    // Started from elsewhere, as from a desktop menu or a shell in the home folder.
    GameProcess player({.workingDirectory = scratch->path(), .program = launcher()});
    const auto running = waitForExec(player, fs::canonical(game()));
    ASSERT_TRUE(running) << player.standardOutput() << player.standardError();
    EXPECT_EQ(running->workingDirectory, fs::canonical(dataFolder()));

    const std::string window = player.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << player.standardOutput() << player.standardError();
    EXPECT_EQ(player.holdKeyUntilExit(window, "Escape", 60s), 0) << player.standardOutput() << player.standardError();
    // The font came through its link to the dependency's file.
    EXPECT_THAT(player.standardOutput(), Not(HasSubstr("ERROR::FREETYPE")));
}

TEST_F(DebianPackage, ArgumentsReachTheGameExactlyAsGiven)
{
    // Blanks, shell syntax, a pattern, an empty word and an option-like word: the launcher
    // must neither split, expand, run nor drop any of them.
    const std::vector<std::string> arguments{"640", "480", "0", "30", "two words", "$(touch injected)",
                                             "; touch injected", "*", "", "-n"};
    GameProcess player({.arguments = arguments, .workingDirectory = scratch->path(), .program = launcher()});
    const auto running = waitForExec(player, fs::canonical(game()));
    ASSERT_TRUE(running) << player.standardOutput() << player.standardError();
    ASSERT_FALSE(running->arguments.empty());
    EXPECT_EQ(std::vector(running->arguments.begin() + 1, running->arguments.end()), arguments);

    const std::string window = player.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << player.standardOutput() << player.standardError();
    EXPECT_THAT(runCommand({"xdotool", "getwindowgeometry", window}), HasSubstr("Geometry: 640x480"));
    EXPECT_EQ(player.holdKeyUntilExit(window, "Escape", 60s), 0);
    EXPECT_FALSE(fs::exists(fs::path(scratch->path()) / "injected"));
    EXPECT_FALSE(fs::exists(dataFolder() / "injected"));
}

TEST_F(DebianPackage, LauncherReachedThroughALinkStillFindsItsInstall)
{
    const fs::path bin = fs::path(scratch->path()) / "bin";
    fs::create_directories(bin);
    fs::create_symlink(launcher(), bin / "verdaxis");

    GameProcess player({.workingDirectory = bin, .program = bin / "verdaxis"});
    const auto running = waitForExec(player, fs::canonical(game()));
    ASSERT_TRUE(running) << player.standardOutput() << player.standardError();
    EXPECT_EQ(running->workingDirectory, fs::canonical(dataFolder()));
}

TEST_F(DebianPackage, LauncherWithoutItsDataFolderSaysSoAndFails)
{
    TempDir broken;
    const fs::path games = fs::path(broken.path()) / "usr/games";
    fs::create_directories(games);
    fs::copy_file(launcher(), games / "verdaxis");

    GameProcess player({.workingDirectory = broken.path(), .program = games / "verdaxis"});
    EXPECT_EQ(player.waitForExit(10s), 1);
    EXPECT_THAT(player.standardError(), HasSubstr("verdaxis: data folder"));
    EXPECT_THAT(player.standardError(), HasSubstr("usr/games/../share/games/verdaxis not found"));
}

}
