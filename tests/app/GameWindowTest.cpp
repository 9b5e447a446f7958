// The real game binary on the Xvfb display, played through xdotool and looked at through
// screenshots. The shaders change looks often, so the checks are loose: where text, sky and
// lines are, not which exact colours they have.
#include "support/GameProcess.h"
#include "support/Pixel.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// A screenshot of one window, decoded from the binary PPM that ImageMagick's import writes.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;

    Pixel at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {bytes[i], bytes[i + 1], bytes[i + 2]};
    }

    // Pixels in the rectangle (top-left origin) that satisfy `test`; a failed screenshot has none.
    int count(int left, int top, int right, int bottom, const std::function<bool(Pixel)>& test) const
    {
        int found = 0;
        for (int y = top; y < std::min(bottom, height); ++y) {
            for (int x = left; x < std::min(right, width); ++x)
                found += test(at(x, y)) ? 1 : 0;
        }
        return found;
    }
};

Screenshot screenshot(const std::string& window)
{
    const std::string path = "/tmp/verdaxis-window-" + window + ".ppm";
    runCommand({"import", "-window", window, "-depth", "8", "ppm:" + path});
    std::ifstream file(path, std::ios::binary);
    Screenshot shot;
    std::string magic;
    int maximum = 0;
    file >> magic >> shot.width >> shot.height >> maximum;
    file.get();
    shot.bytes.resize(static_cast<std::size_t>(shot.width * shot.height * 3));
    file.read(reinterpret_cast<char*>(shot.bytes.data()), static_cast<std::streamsize>(shot.bytes.size()));
    std::remove(path.c_str());
    if (magic != "P6" || maximum != 255 || !file) {
        ADD_FAILURE() << "no screenshot of window " << window;
        shot.width = shot.height = 0;
    }
    return shot;
}

bool bluishText(Pixel p)
{
    return p.b > 150 && p.b > p.r + 30 && p.g > p.r;
}

bool limeText(Pixel p)
{
    return p.g > 150 && p.g > p.r + 20 && p.g > p.b + 80;
}

bool brightGrey(Pixel p)
{
    return p.r > 150 && std::abs(p.r - p.g) < 25 && std::abs(p.g - p.b) < 25;
}

bool nearBlack(Pixel p)
{
    return p.r + p.g + p.b < 30;
}

bool notBlack(Pixel p)
{
    return p.r + p.g + p.b > 60;
}

// Waits until the title shows a frame rate above one, so a held key spans several frames.
bool waitForFrames(GameProcess& game, const std::string& window)
{
    const std::regex counted("Verdaxis \\| FPS: ([0-9]+)");
    for (int attempt = 0; attempt < 60; ++attempt) {
        std::smatch match;
        const std::string title = game.waitForTitlePrefix(window, "Verdaxis | FPS: ", 20s);
        if (std::regex_match(title, match, counted) && std::stoi(match[1]) > 1)
            return true;
        std::this_thread::sleep_for(500ms);
    }
    return false;
}

// Holds a toggle key down until a screenshot shows its effect (or `timeout` passes) and returns
// that screenshot. Under load a frame can take longer than any fixed press, and a press and its
// release seen in one event poll would leave the key up; the game's latch acts once per press, so
// holding the key longer toggles nothing twice.
Screenshot toggleUntil(GameProcess& game, const std::string& window, const char* key,
                       const std::function<bool(const Screenshot&)>& shown, std::chrono::milliseconds timeout = 60s)
{
    game.keyDown(window, key);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Screenshot shot = screenshot(window);
    while (!shown(shot) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(300ms);
        shot = screenshot(window);
    }
    game.keyUp(key);
    return shot;
}

// Takes screenshots until one satisfies `shown` or `timeout` passes, and returns the last one.
Screenshot screenshotUntil(const std::string& window, const std::function<bool(const Screenshot&)>& shown,
                           std::chrono::milliseconds timeout = 60s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Screenshot shot = screenshot(window);
    while (!shown(shot) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(300ms);
        shot = screenshot(window);
    }
    return shot;
}

// The share of the rectangle's pixels that clearly changed between two screenshots.
double changedShare(const Screenshot& a, const Screenshot& b, int left, int top, int right, int bottom)
{
    if (a.width < right || a.height < bottom || b.width < right || b.height < bottom)
        return 1.0;
    int changed = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Pixel p = a.at(x, y);
            const Pixel q = b.at(x, y);
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / ((right - left) * (bottom - top));
}

// The visible window of an X client that does not name its process, found by its class.
std::string waitForWindowOfClass(const std::string& className, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string found = runCommand({"xdotool", "search", "--onlyvisible", "--classname", className});
        if (const auto end = found.find('\n'); end != std::string::npos)
            return found.substr(0, end);
        std::this_thread::sleep_for(100ms);
    }
    return {};
}

bool frameRateShown(const Screenshot& shot)
{
    return shot.count(900, 0, 1024, 40, bluishText) > 20;
}

TEST(GameWindow, ATappedEscapeDuringTheFirstFrameEndsTheGame)
{
    GameProcess game({});
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    // Assembly counts toward the first frame, which takes seconds: no frame has ended yet.
    ASSERT_EQ(game.windowTitle(window), "Verdaxis");
    game.tap(window, "Escape");
    EXPECT_EQ(game.waitForExit(180s), 0) << "the tap was lost and the game ran on";
}

TEST(GameWindow, EachTapInSteadyPlayTogglesOnce)
{
    GameProcess game({});
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    ASSERT_TRUE(waitForFrames(game, window)) << game.windowTitle(window);
    TitleWatch frames(window);
    ASSERT_FALSE(frameRateShown(screenshot(window)));

    game.tap(window, "F2");
    EXPECT_TRUE(frameRateShown(screenshotUntil(window, frameRateShown))) << "a tap shows the frame rate";
    ASSERT_TRUE(frames.waitForMoreSets(2, 60s));
    EXPECT_TRUE(frameRateShown(screenshot(window))) << "and the frames after it leave it shown";

    const auto panelHidden = [](const Screenshot& shot) { return shot.count(0, 650, 300, 768, limeText) < 10; };
    game.tap(window, "F7");
    EXPECT_TRUE(panelHidden(screenshotUntil(window, panelHidden))) << "a tap hides the panel";

    game.tap(window, "F2");
    const auto frameRateHidden = [](const Screenshot& shot) { return !frameRateShown(shot); };
    EXPECT_TRUE(frameRateHidden(screenshotUntil(window, frameRateHidden))) << "a second tap hides the frame rate";
    ASSERT_TRUE(frames.waitForMoreSets(2, 60s));
    EXPECT_TRUE(panelHidden(screenshot(window)));

    game.tap(window, "Escape");
    EXPECT_EQ(game.waitForExit(60s), 0);
}

struct Geometry {
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
};

Geometry geometry(const std::string& window)
{
    const std::string shell = runCommand({"xdotool", "getwindowgeometry", "--shell", window});
    Geometry found;
    const std::regex entry("(X|Y|WIDTH|HEIGHT)=(-?[0-9]+)");
    for (auto it = std::sregex_iterator(shell.begin(), shell.end(), entry); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        const int value = std::stoi((*it)[2]);
        (name == "X" ? found.x : name == "Y" ? found.y : name == "WIDTH" ? found.width : found.height) = value;
    }
    return found;
}

// Waits until the pointer stands at (x, y) of the window; answers whether it did.
bool pointerReaches(const std::string& window, int x, int y)
{
    const std::regex location("X=(-?[0-9]+)\\s+Y=(-?[0-9]+)");
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        const Geometry place = geometry(window);
        const std::string shell = runCommand({"xdotool", "getmouselocation", "--shell"});
        std::smatch match;
        if (std::regex_search(shell, match, location) && std::stoi(match[1]) - place.x == x &&
            std::stoi(match[2]) - place.y == y)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
}

// "PAUSED" in blue letters a good deal larger than the HUD's, in the middle of the window.
bool pausedShown(const Screenshot& shot)
{
    return shot.count(392, 344, 632, 424, bluishText) > 400;
}

TEST(GameWindow, AnotherWindowTakingTheFocusPausesTheGameUntilPAndLookingResumesWithoutAJump)
{
    GameProcess game({});
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    ASSERT_TRUE(waitForFrames(game, window)) << game.windowTitle(window);
    TitleWatch frames(window);
    const Screenshot start = screenshot(window);
    ASSERT_FALSE(pausedShown(start));

    // Low on the left, away from the sky and the middle the checks look at.
    GameProcess other({.arguments = {"-geometry", "+40+420", "another window"}, .program = "/usr/bin/xmessage"});
    const std::string otherWindow = waitForWindowOfClass("xmessage", 30s);
    ASSERT_FALSE(otherWindow.empty());
    runCommand({"xdotool", "windowfocus", "--sync", otherWindow});
    // The pointer moves over the other window, far from the game's centre.
    for (const char* x : {"5", "30", "60"}) {
        runCommand({"xdotool", "mousemove", "--window", otherWindow, x, "10"});
        ASSERT_TRUE(frames.waitForMoreSets(1, 60s));
    }
    const Screenshot paused = screenshotUntil(window, pausedShown);
    EXPECT_TRUE(pausedShown(paused)) << "the game says it is paused";
    const int left = 300;
    const int top = 40;
    const int right = 1024;
    const int bottom = 300;
    EXPECT_LT(changedShare(start, paused, left, top, right, bottom), 0.05) << "the view turned without focus";

    // Frames go on being drawn, and show the same scene.
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(frames.waitForMoreSets(2, 60s));
    EXPECT_EQ(changedShare(paused, screenshot(window), left, 0, right, 768), 0.0) << "the scene moved while paused";

    // Back to the game with the pointer still where the other window was: still paused, and
    // the mouse turns nothing.
    runCommand({"xdotool", "windowfocus", "--sync", window});
    runCommand({"xdotool", "mousemove", "--window", window, "712", "384"});
    ASSERT_TRUE(frames.waitForMoreSets(2, 60s));
    const Screenshot back = screenshot(window);
    EXPECT_TRUE(pausedShown(back)) << "only P resumes";
    EXPECT_LT(changedShare(start, back, left, top, right, bottom), 0.05) << "the view turned while paused";

    game.tap(window, "p");
    const auto resumed = [](const Screenshot& shot) { return !pausedShown(shot); };
    const Screenshot playing = screenshotUntil(window, resumed);
    EXPECT_TRUE(resumed(playing)) << "P resumes";
    // Looking starts afresh: the first step after the pause only puts the pointer back in the
    // middle. Until it has, the pointer still stands where the next move would take it.
    ASSERT_TRUE(pointerReaches(window, 512, 384)) << "the pointer goes back to the middle";
    ASSERT_TRUE(frames.waitForMoreSets(2, 60s));
    EXPECT_LT(changedShare(start, screenshot(window), left, top, right, bottom), 0.05) << "the view jumped on return";

    // Looking works again.
    runCommand({"xdotool", "mousemove", "--window", window, "712", "384"});
    const auto turned = [&](const Screenshot& shot) {
        return changedShare(start, shot, left, top, right, bottom) > 0.2;
    };
    EXPECT_TRUE(turned(screenshotUntil(window, turned))) << "the mouse turns the view";

    game.tap(window, "Escape");
    EXPECT_EQ(game.waitForExit(60s), 0);
}

// The largest sample in the `seconds` of mixed output that follow byte `from` of the raw file
// SDL's disk driver writes (signed 16-bit stereo at 44.1 kHz), once they are written.
int loudestAfter(const std::string& path, std::uintmax_t from, double seconds)
{
    constexpr std::uintmax_t bytesPerSecond = 44100 * 2 * 2;
    const auto length = static_cast<std::uintmax_t>(seconds * bytesPerSecond) / 4 * 4;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    std::error_code error;
    while (std::filesystem::file_size(path, error) < from + length || error) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the sound output stopped growing at " << std::filesystem::file_size(path, error);
            return -1;
        }
        std::this_thread::sleep_for(50ms);
    }
    std::ifstream file(path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(from));
    std::vector<std::int16_t> samples(length / 2);
    file.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(length));
    int loudest = 0;
    for (const std::int16_t sample : samples)
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    return loudest;
}

TEST(GameWindow, MSilencesTheSoundOutputAndASecondMBringsItBack)
{
    const std::string output = "/tmp/verdaxis-mixed-" + std::to_string(::getpid()) + ".raw";
    GameProcess game({.environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output}});
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    ASSERT_TRUE(waitForFrames(game, window)) << game.windowTitle(window);
    TitleWatch frames(window);
    // The music at a fifth of full scale peaks well above this.
    constexpr int audible = 1000;
    const auto written = [&output] {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(output, error);
        return error ? 0 : size;
    };
    EXPECT_GT(loudestAfter(output, written(), 1.0), audible) << "the music plays";

    game.tap(window, "m");
    // Frames have read the key once the title changed twice; what is mixed after that is muted.
    ASSERT_TRUE(frames.waitForMoreSets(2, 60s));
    EXPECT_EQ(loudestAfter(output, written(), 1.0), 0) << "M silences everything";

    game.tap(window, "m");
    ASSERT_TRUE(frames.waitForMoreSets(2, 60s));
    EXPECT_GT(loudestAfter(output, written(), 1.0), audible) << "a second M brings the music back";

    game.tap(window, "Escape");
    EXPECT_EQ(game.waitForExit(60s), 0);
    std::filesystem::remove(output);
}

TEST(GameWindow, ShowsSkyGroundRobotAndHudAndAnswersTheDisplayKeys)
{
    GameProcess game({});
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    ASSERT_TRUE(waitForFrames(game, window)) << game.windowTitle(window);

    const Screenshot start = screenshot(window);
    ASSERT_EQ(start.width, 1024);
    ASSERT_EQ(start.height, 768);
    const int area = 1024 * 768;
    // Sky above the horizon, ground below, the robot in the middle below the centre.
    EXPECT_GT(start.count(300, 80, 724, 200, notBlack), 300 * 120 * 9 / 10) << "sky";
    EXPECT_GT(start.count(0, 650, 1024, 700, notBlack), 1024 * 50 * 9 / 10) << "ground";
    // The robot's metal is a bright grey, unlike the reddish ground around it.
    EXPECT_GT(start.count(380, 540, 644, 740, brightGrey), 500) << "robot";
    EXPECT_GT(start.count(10, 0, 300, 60, bluishText), 40) << "slot and points lines";
    EXPECT_EQ(start.count(900, 0, 1024, 40, bluishText), 0) << "no frame rate yet";
    EXPECT_GT(start.count(0, 650, 300, 768, limeText), 100) << "configuration panel";

    EXPECT_TRUE(frameRateShown(toggleUntil(game, window, "F2", frameRateShown))) << "frame rate shown";

    const auto panelHidden = [](const Screenshot& shot) { return shot.count(0, 650, 300, 768, limeText) < 10; };
    EXPECT_TRUE(panelHidden(toggleUntil(game, window, "F7", panelHidden))) << "panel hidden";

    const int normalDark = start.count(0, 0, 1024, 768, nearBlack);
    const auto linesOverBlack = [normalDark, area](const Screenshot& shot) {
        return shot.count(0, 0, 1024, 768, nearBlack) > normalDark + area / 4;
    };
    EXPECT_TRUE(linesOverBlack(toggleUntil(game, window, "F3", linesOverBlack))) << "lines over a black background";

    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0);
}

bool geometryBecomes(const std::string& window, const Geometry& wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (geometry(window) != wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(200ms);
    return geometry(window) == wanted;
}

// The whole window carries the picture: sky across the top, ground across the bottom (the
// robot stands in the middle), the slot and points lines in the top-left corner and the
// panel in the bottom-left one. A picture stuck at an older, smaller size leaves the top and
// the right black and takes the HUD with it.
bool filledWithHud(const Screenshot& shot, int width, int height)
{
    if (shot.width != width || shot.height != height)
        return false;
    const int top = height / 8;
    const int band = height / 10;
    return shot.count(0, 0, width, top, notBlack) > width * top * 9 / 10 &&
           shot.count(0, height - band, width / 3, height, notBlack) > width / 3 * band * 9 / 10 &&
           shot.count(width * 2 / 3, height - band, width, height, notBlack) > width / 3 * band * 9 / 10 &&
           shot.count(10, 0, 300, 60, bluishText) > 40 && shot.count(0, height - 118, 300, height, limeText) > 100;
}

std::string describe(const Screenshot& shot)
{
    return std::to_string(shot.width) + " x " + std::to_string(shot.height) + ", " +
           std::to_string(shot.count(0, 0, shot.width, shot.height / 8, notBlack)) + " lit pixels in the top eighth, " +
           std::to_string(shot.count(10, 0, 300, 60, bluishText)) + " HUD pixels at the top left";
}

TEST(GameWindow, FullScreenAtASizeTheScreenLacksFillsTheWholeScreenAndF11GivesAWindowOfThatSize)
{
    // The display is 1280 x 1024 and has no 800 x 600 mode.
    GameProcess game({.arguments = {"800", "600", "1", "60"}});
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    ASSERT_TRUE(waitForFrames(game, window)) << game.windowTitle(window);
    Screenshot shot = screenshotUntil(window, [](const Screenshot& s) { return filledWithHud(s, 1280, 1024); });
    EXPECT_TRUE(filledWithHud(shot, 1280, 1024)) << describe(shot);

    game.tap(window, "F11");
    EXPECT_TRUE(geometryBecomes(window, {240, 212, 800, 600})) << "the size asked for, centred on the screen";
    shot = screenshotUntil(window, [](const Screenshot& s) { return filledWithHud(s, 800, 600); });
    EXPECT_TRUE(filledWithHud(shot, 800, 600)) << describe(shot);
    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0);
    EXPECT_EQ(game.standardError().find("GL:"), std::string::npos) << game.standardError();
}

TEST(GameWindow, ResizedWindowIsFilledWithTheHudAtTheTopLeft)
{
    GameProcess game({.arguments = {"640", "480", "0", "60"}});
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    ASSERT_TRUE(waitForFrames(game, window)) << game.windowTitle(window);
    Screenshot shot = screenshotUntil(window, [](const Screenshot& s) { return filledWithHud(s, 640, 480); });
    EXPECT_TRUE(filledWithHud(shot, 640, 480)) << describe(shot);

    for (const auto& [width, height] : {std::pair{1000, 700}, std::pair{700, 900}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        runCommand({"xdotool", "windowsize", window, std::to_string(width), std::to_string(height)});
        shot = screenshotUntil(window, [&](const Screenshot& s) { return filledWithHud(s, width, height); });
        EXPECT_TRUE(filledWithHud(shot, width, height)) << describe(shot);
    }
    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0);
    EXPECT_EQ(game.standardError().find("GL:"), std::string::npos) << game.standardError();
}

TEST(GameWindow, F11SwitchesToFullScreenAndBackToTheEarlierSizeAndPlace)
{
    GameProcess game({});
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    ASSERT_TRUE(waitForFrames(game, window)) << game.windowTitle(window);
    runCommand({"xdotool", "windowmove", window, "100", "80"});
    const Geometry placed{100, 80, 1024, 768};
    ASSERT_TRUE(geometryBecomes(window, placed));

    game.tap(window, "F11");
    EXPECT_TRUE(geometryBecomes(window, {0, 0, 1280, 1024}));
    Screenshot shot = screenshotUntil(window, [](const Screenshot& s) { return filledWithHud(s, 1280, 1024); });
    EXPECT_TRUE(filledWithHud(shot, 1280, 1024)) << describe(shot);

    game.tap(window, "F11");
    EXPECT_TRUE(geometryBecomes(window, placed)) << "back where it was";
    shot = screenshotUntil(window, [](const Screenshot& s) { return filledWithHud(s, 1024, 768); });
    EXPECT_TRUE(filledWithHud(shot, 1024, 768)) << describe(shot);

    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0);
    EXPECT_EQ(game.standardError().find("GL:"), std::string::npos) << game.standardError();
}

// The first shader file is a pipe that gives nothing until the test writes into it, so the game
// stays inside scene assembly, with its window open, for as long as the test looks at it.
TEST(GameWindow, ShowsTheSkyColourWhileTheSceneIsStillLoading)
{
    namespace fs = std::filesystem;
    TempDir run;
    fs::copy(fs::path(VERDAXIS_RUN_DIR) / "Verdaxis", fs::path(run.path()) / "Verdaxis", fs::copy_options::recursive);
    const fs::path held = fs::path(run.path()) / "Verdaxis/Shader/TextureShader.vertex";
    std::string source;
    {
        std::ifstream file(held, std::ios::binary);
        source.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(source.empty());
    fs::remove(held);
    ASSERT_EQ(mkfifo(held.c_str(), 0600), 0);

    GameProcess game({.workingDirectory = run.path()});
    const std::string window = game.waitForWindow(30s);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    const auto skyColoured = [](Pixel p) {
        return std::abs(p.r - 82) <= 4 && std::abs(p.g - 31) <= 4 && std::abs(p.b - 74) <= 4;
    };
    const auto allSky = [&](const Screenshot& shot) {
        return shot.width == 1024 && shot.height == 768 && shot.count(0, 0, 1024, 768, skyColoured) == 1024 * 768;
    };
    const Screenshot loading = screenshotUntil(window, allSky);
    EXPECT_TRUE(allSky(loading)) << loading.width << " x " << loading.height << ", "
                                 << loading.count(0, 0, loading.width, loading.height, skyColoured)
                                 << " sky-coloured pixels, top left " << loading.at(0, 0);
    EXPECT_EQ(game.windowTitle(window), "Verdaxis") << "the scene was assembled without its first shader";

    // Opening the pipe's other end lets the game read the shader and go on loading.
    std::ofstream(held, std::ios::binary) << source;
    ASSERT_TRUE(waitForFrames(game, window)) << game.windowTitle(window);
    // The ground across the bottom: the game's own frames have replaced the loading picture.
    const auto skyAndGround = [](const Screenshot& shot) {
        return shot.count(0, 700, 1024, 768, [](Pixel p) { return std::abs(p.r - 82) > 4 || std::abs(p.b - 74) > 4; }) >
               1024 * 68 / 2;
    };
    EXPECT_TRUE(skyAndGround(screenshotUntil(window, skyAndGround))) << "the game's own frames replace the picture";
    EXPECT_EQ(game.holdKeyUntilExit(window, "Escape", 60s), 0) << game.standardOutput() << game.standardError();
    EXPECT_EQ(game.standardError().find("GL:"), std::string::npos) << game.standardError();
}

}
