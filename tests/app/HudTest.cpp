// What the heads-up display shows, line by line, for the states of the game.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "app/Window.h"
#include "pipeline/FrameRenderer.h"
#include "text/Hud.h"
#include "text/Text.h"
#include "world/Plants.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The three HUD colours, compared exactly with EXPECT_EQ, so the values here must equal the HUD's
// bit for bit.
const glm::vec3 blue{0.5f, 0.65f, 0.8f};
const glm::vec3 rose{0.9f, 0.55f, 0.55f};
const glm::vec3 lime{0.7f, 0.9f, 0.2f};
// Baseline of the top lines in the fixture's 768-pixel-high window: 24.5 pixels below the top
// edge, which is 743.5.
constexpr float topRow = 768.0f - 24.5f;

// Only the first hud.count entries of lines are read; anything after them is ignored.
std::vector<std::string> texts(const HudLines& hud)
{
    std::vector<std::string> result;
    for (int index = 0; index < hud.count; ++index)
        result.emplace_back(hud.lines[static_cast<std::size_t>(index)].text);
    return result;
}

// The first line whose text starts with prefix, because rfind at position 0 only matches at the
// start, or nullptr; the pointer points into hud, so it is valid only while that HudLines lives.
const HudLine* find(const HudLines& hud, const std::string& prefix)
{
    for (int index = 0; index < hud.count; ++index) {
        const HudLine& line = hud.lines[static_cast<std::size_t>(index)];
        if (std::string(line.text).rfind(prefix, 0) == 0)
            return &line;
    }
    return nullptr;
}

// Position and scale are compared with EXPECT_FLOAT_EQ, colour exactly, and each message carries
// the text so a failure names its line.
void expectLine(const HudLine& line, const std::string& text, float x, float y, float scale, const glm::vec3& colour)
{
    EXPECT_EQ(std::string(line.text), text);
    EXPECT_FLOAT_EQ(line.x, x) << text;
    EXPECT_FLOAT_EQ(line.y, y) << text;
    EXPECT_FLOAT_EQ(line.scale, scale) << text;
    EXPECT_EQ(line.colour, colour) << text;
}

class HudDisplay : public GameTest {};

TEST_F(HudDisplay, AtTheStartShowsStatusSlotsPointsAndThePanelButNoFrameRate)
{
    // The start layout holds one red plant.
    const HudLines hud = Hud::compose();
    // Eight lines: status, slots, points, the panel heading and two switch rows, each split into a
    // label and a value at x 250; there is no FPS line at the start.
    ASSERT_EQ(hud.count, 8);
    // Centred by the eight-pixels-per-character estimate: the status has 26 characters, half of
    // that is 13, and 512 - 13 * 8 = 408.
    expectLine(hud.lines[0], "Disintegrate 1 red plants.", 512.0f - 13 * 8, topRow, 0.4f, rose);
    EXPECT_TRUE(hud.lines[0].centred);
    expectLine(hud.lines[1], "1/16 plant slots are taken.", 14.5f, topRow, 0.4f, blue);
    expectLine(hud.lines[2], "Points: 0", 14.5f, 768.0f - 50.5f, 0.4f, blue);
    expectLine(hud.lines[3], "config - turn off/on with F7", 10.0f, 100.0f, 0.3f, lime);
    expectLine(hud.lines[4], " F8 - Viewfrustum-Culling: ", 10.0f, 70.0f, 0.3f, lime);
    expectLine(hud.lines[5], "ON", 250.0f, 70.0f, 0.3f, lime);
    expectLine(hud.lines[6], " F9 - Transparency: ", 10.0f, 50.0f, 0.3f, lime);
    expectLine(hud.lines[7], "ON", 250.0f, 50.0f, 0.3f, lime);
}

TEST_F(HudDisplay, StatusLineFollowsTheFieldAndIsCentredByEightPixelsPerCharacter)
{
    struct Case {
        const char* name;
        unsigned green;
        unsigned red;
        const char* status;
        float x;
        glm::vec3 colour;
        const char* slots;
    };
    // With all sixteen slots taken, no red or one red wins and two lose; otherwise the status asks
    // for the reds or, with none left, praises. Halves round down: "YOU WIN" has 7 characters,
    // giving 3 and 512 - 24 = 488, and "YOU LOOSE" has 9, giving 4 and 480.
    const Case cases[] = {
        {"full field, no red plant", 16, 0, "YOU WIN", 488.0f, blue, "16/16 plant slots are taken."},
        {"full field, one red plant", 15, 1, "YOU WIN", 488.0f, blue, "16/16 plant slots are taken."},
        {"full field, two red plants", 14, 2, "YOU LOOSE", 512.0f - 4 * 8, blue, "16/16 plant slots are taken."},
        {"fifteen taken, three red", 12, 3, "Disintegrate 3 red plants.", 512.0f - 13 * 8, rose,
         "15/16 plant slots are taken."},
        {"one red plant keeps the plural", 0, 1, "Disintegrate 1 red plants.", 512.0f - 13 * 8, rose,
         "1/16 plant slots are taken."},
        {"greens only", 5, 0, "Well done, there are no red plants left to disintegrate", 512.0f - 27 * 8, blue,
         "5/16 plant slots are taken."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameState.plants->greenCount = c.green;
        gameState.plants->redCount = c.red;
        const HudLines hud = Hud::compose();
        // Once the round is decided, the way to the next one shows under the result.
        const bool decided = c.green + c.red == 16;
        // A full field adds the play-again line as the second line, which pushes the slots line to
        // index 2.
        ASSERT_EQ(hud.count, decided ? 9 : 8);
        expectLine(hud.lines[0], c.status, c.x, topRow, 0.4f, c.colour);
        EXPECT_TRUE(hud.lines[0].centred);
        if (decided) {
            expectLine(hud.lines[1], "Press Enter to play again", 512.0f - 12 * 8, topRow - 26.0f, 0.4f, blue);
            EXPECT_TRUE(hud.lines[1].centred);
        }
        EXPECT_EQ(std::string(hud.lines[decided ? 2 : 1].text), c.slots);
    }
    // A line wider than the window by the estimate starts left of it.
    EXPECT_FLOAT_EQ(Hud::centredLeft(200), 512.0f - 100 * 8);
}

TEST_F(HudDisplay, PointsAreFifteenPerDisintegratedPlant)
{
    // Four disintegrated plants at fifteen points each make 60.
    gameState.plants->destroyedCount = 4;
    const HudLines hud = Hud::compose();
    const HudLine* points = find(hud, "Points: ");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(std::string(points->text), "Points: 60");
}

TEST_F(HudDisplay, FrameRateShowsAfterF2EmptyDuringTheFirstSecondThenTheCount)
{
    // One frame with F2 held turns the counter on; right after that the count is still empty,
    // because less than a second has been measured.
    hold(GLFW_KEY_F2);
    runFrame();
    release(GLFW_KEY_F2);
    HudLines hud = Hud::compose();
    const HudLine* fps = find(hud, "FPS: ");
    ASSERT_NE(fps, nullptr);
    // Top right, 100.5 pixels in from the 1024-pixel edge, on the same row as the status.
    expectLine(*fps, "FPS: ", 1024.0f - 100.5f, topRow, 0.4f, blue);

    runFrames(31);
    hud = Hud::compose();
    fps = find(hud, "FPS: ");
    ASSERT_NE(fps, nullptr);
    // Thirty steps of a thirtieth add up to a hair under a second in binary: 30 or 31 frames.
    const std::string text = fps->text;
    EXPECT_TRUE(text == "FPS: 30" || text == "FPS: 31") << text;
    // After its prefix the line shows gameState.fpsText unchanged.
    EXPECT_EQ(text, "FPS: " + gameState.fpsText);
}

TEST_F(HudDisplay, PanelHidesWithF7AndShowsTheSwitchesOfF8AndF9)
{
    struct Step {
        int key;
        std::vector<std::string> panel;
    };
    // Each step starts from the state the one before left behind: F8 turns culling off, F9 turns
    // transparency off, F7 hides the whole panel, and F7 again shows it with both switches still
    // off.
    const Step steps[] = {
        {GLFW_KEY_F8, {"config - turn off/on with F7", " F8 - Viewfrustum-Culling: ", "OFF", " F9 - Transparency: ", "ON"}},
        {GLFW_KEY_F9, {"config - turn off/on with F7", " F8 - Viewfrustum-Culling: ", "OFF", " F9 - Transparency: ", "OFF"}},
        {GLFW_KEY_F7, {}},
        {GLFW_KEY_F7, {"config - turn off/on with F7", " F8 - Viewfrustum-Culling: ", "OFF", " F9 - Transparency: ", "OFF"}},
    };
    for (const Step& step : steps) {
        hold(step.key);
        runFrame();
        release(step.key);
        // A frame with the key up before composing, so the next step's press starts from a
        // released key.
        runFrame();
        std::vector<std::string> lines = texts(Hud::compose());
        lines.erase(lines.begin(), lines.begin() + 3); // status, slots, points
        EXPECT_EQ(lines, step.panel) << "after key " << step.key;
    }
}

// The rectangle a line's glyph quads cover on the screen, in window pixels, taken from the
// font's own metrics the way the quads are placed; nothing when the line draws no pixel.
struct Rectangle {
    float left;
    float right;
    float bottom;
    float top;
};

// Walks the text the way the quads are laid out: a glyph's left edge is the pen plus its bearing,
// its bottom lies size.y - bearing.y below the baseline, and the pen moves by the advance, which
// is in sixty-fourths of a pixel, hence the shift by 6. For example, an advance of 640 at scale
// 0.4 moves the pen 10 * 0.4 = 4 pixels.
std::optional<Rectangle> coveredBy(const HudLine& line)
{
    std::optional<Rectangle> covered;
    float pen = line.x;
    for (const char* c = line.text; *c; ++c) {
        // at throws for a character the table lacks, which fails the test rather than reading
        // outside the table.
        const Text::Glyphs& glyph = gameState.text->glyphs.at(*c);
        const float left = pen + static_cast<float>(glyph.bearing.x) * line.scale;
        const float bottom = line.y - static_cast<float>(glyph.size.y - glyph.bearing.y) * line.scale;
        const Rectangle quad{left, left + static_cast<float>(glyph.size.x) * line.scale, bottom,
                             bottom + static_cast<float>(glyph.size.y) * line.scale};
        pen += static_cast<float>(glyph.advance >> 6) * line.scale;
        // A glyph with zero width or height still moves the pen but adds nothing to the rectangle,
        // so a line made only of such glyphs yields nothing.
        if (glyph.size.x == 0 || glyph.size.y == 0)
            continue;
        covered = covered ? Rectangle{std::min(covered->left, quad.left), std::max(covered->right, quad.right),
                                      std::min(covered->bottom, quad.bottom), std::max(covered->top, quad.top)}
                          : quad;
    }
    return covered;
}

bool overlap(const Rectangle& a, const Rectangle& b)
{
    // Strict comparisons, so rectangles that only touch at an edge do not count as overlapping.
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

TEST_F(HudDisplay, NoTwoLinesOverlapAndNoneLeavesTheScreenFromSmallWindowsToLargeOnes)
{
    const struct {
        int width;
        int height;
    } sizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1920, 1080}, {3840, 2160}};
    const struct {
        unsigned green;
        unsigned red;
    } fields[] = {{0, 0}, {0, 1}, {0, 15}, {15, 1}, {14, 2}};
    // The widest values the HUD can show: the frame-rate line on with four digits, and 16
    // destroyed plants for a three-digit score of 240.
    gameState.showFps = true;
    gameState.fpsText = "9999";
    gameState.plants->destroyedCount = 16;
    for (const auto& size : sizes) {
        // Calls the framebuffer-size handler directly, as a resize would, so that compose lays out
        // for the new size.
        onFramebufferSize(window(), size.width, size.height);
        for (const auto& field : fields) {
            for (const bool pausedAndMuted : {false, true}) {
                gameState.plants->greenCount = field.green;
                gameState.plants->redCount = field.red;
                gameState.paused = pausedAndMuted;
                gameState.muted = pausedAndMuted;
                const HudLines hud = Hud::compose();
                // The play-again line once decided; the pause word and the two texts of the mute line.
                const bool decided = field.green + field.red == 16;
                // The frame rate is on, so there is one line more than the eight at the start.
                ASSERT_EQ(hud.count, 9 + (decided ? 1 : 0) + (pausedAndMuted ? 3 : 0));
                // The status sits at index 1 here because the FPS line, when shown, comes first.
                const HudLine& status = hud.lines[1];
                SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + ", " + status.text +
                             (pausedAndMuted ? ", paused and muted" : ""));
                std::vector<std::pair<const HudLine*, Rectangle>> drawn;
                for (int index = 0; index < hud.count; ++index) {
                    const HudLine& line = hud.lines[static_cast<std::size_t>(index)];
                    const std::optional<Rectangle> covered = coveredBy(line);
                    // Every line must draw something, so a line made only of blank glyphs fails
                    // here.
                    ASSERT_TRUE(covered) << line.text;
                    EXPECT_GE(covered->left, 0.0f) << line.text;
                    EXPECT_LE(covered->right, static_cast<float>(size.width)) << line.text;
                    EXPECT_GE(covered->bottom, 0.0f) << line.text;
                    EXPECT_LE(covered->top, static_cast<float>(size.height)) << line.text;
                    // Each line is checked only against the earlier ones, so every pair is
                    // compared once.
                    for (const auto& [other, rectangle] : drawn)
                        EXPECT_FALSE(overlap(*covered, rectangle)) << '"' << line.text << "\" and \"" << other->text << '"';
                    drawn.emplace_back(&line, *covered);
                }
                // The status place and its centring are pinned only at the reference size; at the
                // other sizes they may move as long as nothing overlaps or leaves the screen.
                if (size.width == 1024 && size.height == 768) {
                    EXPECT_FLOAT_EQ(status.y, topRow) << "the contract's place, frame rate shown or not";
                    EXPECT_FLOAT_EQ(status.x, Hud::centredLeft(static_cast<int>(std::string(status.text).size())));
                }
                if (decided) {
                    const HudLine& playAgain = hud.lines[2];
                    EXPECT_STREQ(playAgain.text, "Press Enter to play again");
                    EXPECT_FLOAT_EQ(playAgain.y, status.y - 26.0f) << "right under the result, wherever it went";
                }
            }
        }
    }
}

TEST_F(HudDisplay, PausedShowsItsWordInTheMiddleAndMutedAddsOneLineToThePanel)
{
    EXPECT_EQ(find(Hud::compose(), "PAUSED"), nullptr);
    gameState.paused = true;
    // Three sizes, so the test shows the centring follows the window rather than fixed numbers.
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{640, 480}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        onFramebufferSize(window(), width, height);
        const HudLines composed = Hud::compose();
        const HudLine* paused = find(composed, "PAUSED");
        ASSERT_NE(paused, nullptr);
        EXPECT_STREQ(paused->text, "PAUSED");
        EXPECT_EQ(paused->colour, blue);
        EXPECT_GT(paused->scale, 0.4f) << "larger than the lines at the top";
        const std::optional<Rectangle> covered = coveredBy(*paused);
        ASSERT_TRUE(covered);
        // The centre of the drawn rectangle is checked, not line.x, so bearings and scale count,
        // within one pixel on each axis.
        EXPECT_NEAR((covered->left + covered->right) / 2.0f, static_cast<float>(width) / 2.0f, 1.0f);
        EXPECT_NEAR((covered->bottom + covered->top) / 2.0f, static_cast<float>(height) / 2.0f, 1.0f);
    }
    // Back to the fixture's size and unpaused, so the panel positions below are those at 1024 x
    // 768.
    onFramebufferSize(window(), 1024, 768);
    gameState.paused = false;

    gameState.muted = true;
    std::vector<std::string> panel = texts(Hud::compose());
    panel.erase(panel.begin(), panel.begin() + 3); // status, slots, points
    EXPECT_EQ(panel, (std::vector<std::string>{"config - turn off/on with F7", " F8 - Viewfrustum-Culling: ", "ON",
                                               " F9 - Transparency: ", "ON", " M - Sound: ", "OFF"}));
    const HudLines hud = Hud::compose();
    // The sound row sits 20 pixels under the F9 row at 50, with its value at x 250 like the other
    // switches.
    expectLine(hud.lines[8], " M - Sound: ", 10.0f, 30.0f, 0.3f, lime);
    expectLine(hud.lines[9], "OFF", 250.0f, 30.0f, 0.3f, lime);
    gameState.showConfig = false;
    EXPECT_EQ(find(Hud::compose(), " M - Sound: "), nullptr) << "part of the panel, hidden with it";
}

// Lime panel pixels in the bottom-left corner of the window's back buffer.
int panelPixels()
{
    // A 300 x 120 block from the bottom-left corner, where the panel lines between y 30 and 100 at
    // x 10 sit; GL rows start at the bottom.
    std::vector<unsigned char> pixels(300 * 120 * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 300, 120, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int count = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const int r = pixels[i];
        const int g = pixels[i + 1];
        const int b = pixels[i + 2];
        // Counts pixels whose green is bright, clearly above red and far above blue; lime (0.7,
        // 0.9, 0.2) is about 179, 230, 51 in bytes and passes all three tests, and dimmer edge
        // pixels of the glyphs may not.
        count += g > 150 && g > r + 20 && g > b + 80 ? 1 : 0;
    }
    return count;
}

TEST_F(HudDisplay, DrawRendersTheComposedLinesIntoTheWindow)
{
    // Hud::draw is called right after renderFrame, so the back buffer holds this frame's text when
    // panelPixels reads it.
    runFrame();
    renderFrame();
    Hud::draw();
    const int shown = panelPixels();
    // The same scene without the panel gives the baseline for the count.
    gameState.showConfig = false;
    renderFrame();
    Hud::draw();
    const int hidden = panelPixels();
    EXPECT_GT(shown, 100) << "lime text in the corner";
    EXPECT_LT(hidden * 10, shown) << "the scene alone has next to no such pixels there";
}

}
