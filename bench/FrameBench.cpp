// Frame benchmark: the real game on its real assets, driven through a fixed, scripted walk at a
// fixed time step, measured against a floor frame that has the same render targets and passes
// but draws nothing except the full-screen quads. Prints its results as Markdown.

#include "AllocationCounter.h"
#include "GlCallCounter.h"
#include "LibraryTimers.h"

#include "app/FrameLoop.h"
#include "app/GameFrameSteps.h"
#include "app/GameState.h"
#include "app/Input.h"
#include "app/KeyReader.h"
#include "app/SceneAssembly.h"
#include "app/Window.h"
#include "pipeline/FrameRenderer.h"
#include "pipeline/ShadowMap.h"
#include "render/Shader.h"
#include "world/Player.h"
#include "world/PowerUps.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr double frameStep = 1.0 / 60.0;

// The report goes to its own file when one is named: the game prints its own lines on stdout.
FILE* report = stdout;

struct Options {
    int warmupFrames = 120;
    int measuredFrames = 300;
    int blockFrames = 50;
    bool startupOnly = false;
    bool traceAllocations = false;
    const char* reportPath = nullptr;
};

// ---- clocks ----

using WallClock = std::chrono::steady_clock;

double wallSeconds()
{
    return std::chrono::duration<double>(WallClock::now().time_since_epoch()).count();
}

// CPU time of the main thread alone: a step that waits for the driver's rasteriser threads does
// not count the wait.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// ---- the scripted walk ----

// The warm-up walks backward, straight to the ice block behind the start, and does nothing else:
// the first jump, the first pick-up and the first clash all fall in the measured run. There the
// robot jumps at the ice block's power-up until it is charged, swings once, and then walks laps
// (forward while turning right, a swing, a jump, a strafe, a turn back and a short walk
// backward), so the camera sweeps the field and the player moves and collides every few
// seconds. The window is resized once and back; the run goes on until a collected power-up has
// come back and landed.
constexpr int lapFrames = 240;
constexpr int longestPickUp = 150;
constexpr int swingFrames = 10;
constexpr int resizeFrame = 200;
constexpr int resizeBackFrame = 260;
constexpr int resizedWidth = 960;
constexpr int resizedHeight = 720;
// The middle of the ice block's top, below its power-up.
constexpr float iceBlockZ = 10.0f;

int scriptFrame = 0;
// Frames since the measured run began; negative during the warm-up.
int measuredFrame = -1;
// The walk back ends where the ice block's side stops it: climbing on is the first jump's job.
bool walkedBack = false;
float zAtLastCheck = 0.0f;
// Measured frame in which the robot was charged, or the pick-up phase's end without a charge.
int pickUpEnd = -1;

// Each lap starts where the game does, at the middle (R puts the robot back there), so that a
// long run does not drift off the plateau lap by lap.
bool lapHolds(int key, int frame)
{
    const int f = frame % lapFrames;
    switch (key) {
    case GLFW_KEY_R:
        return f == 0;
    case GLFW_KEY_W:
        return f < 150;
    case GLFW_KEY_A:
        return f >= 150 && f < 170;
    case GLFW_KEY_S:
        return f >= 190 && f < 220;
    case GLFW_KEY_F:
        return f >= 80 && f < 90;
    case GLFW_KEY_SPACE:
        return f == 40 || f == 120;
    default:
        return false;
    }
}

void followScript()
{
    const Player& player = *gameState.player;
    const float z = player.characterPosition().z;
    if (measuredFrame < 0 && scriptFrame % 10 == 0) {
        walkedBack = walkedBack || z >= iceBlockZ || (scriptFrame > 0 && z - zAtLastCheck < 0.05f);
        zAtLastCheck = z;
    }
    if (measuredFrame >= 0 && pickUpEnd < 0 && (player.charged || measuredFrame >= longestPickUp))
        pickUpEnd = measuredFrame;
}

bool scriptHolds(int key, int frame, int measured)
{
    // The frame-rate line on, once, so the HUD draws all its lines.
    if (key == GLFW_KEY_F2)
        return frame == 1;
    if (measured < 0)
        return key == GLFW_KEY_S && !walkedBack;
    // Up onto the ice block and on to its middle, jumping until the power-up is reached.
    if (pickUpEnd < 0) {
        if (key == GLFW_KEY_S)
            return gameState.player->characterPosition().z < iceBlockZ;
        return key == GLFW_KEY_SPACE;
    }
    if (measured < pickUpEnd + swingFrames)
        return key == GLFW_KEY_F;
    return lapHolds(key, measured - pickUpEnd - swingFrames);
}

// Keys are decided once per frame, before it runs: the key reader is asked several times.
std::array<bool, GLFW_KEY_LAST + 1> heldNow{};
std::array<bool, GLFW_KEY_LAST + 1> heldBefore{};
constexpr std::array<int, 8> scriptedKeys = {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_D,
                                             GLFW_KEY_F, GLFW_KEY_SPACE, GLFW_KEY_F2, GLFW_KEY_R};

void decideKeys()
{
    followScript();
    heldBefore = heldNow;
    for (const int key : scriptedKeys)
        heldNow[static_cast<std::size_t>(key)] = scriptHolds(key, scriptFrame, measuredFrame);
}

int scriptedKey(GLFWwindow*, int key)
{
    return key >= 0 && heldNow[static_cast<std::size_t>(key)] ? GLFW_PRESS : GLFW_RELEASE;
}

void scriptedCursor(GLFWwindow*, double* x, double* y)
{
    double turn = 0.0;
    double pitch = 0.0;
    if (pickUpEnd >= 0 && measuredFrame >= pickUpEnd + swingFrames) {
        const int f = (measuredFrame - pickUpEnd - swingFrames) % lapFrames;
        turn = (f >= 20 && f < 70) ? 3.0 : (f >= 160 && f < 200) ? -3.0 : 0.0;
        pitch = (f >= 100 && f < 110) ? 1.0 : (f >= 110 && f < 120) ? -1.0 : 0.0;
    }
    *x = gameState.windowWidth / 2.0 + turn;
    *y = gameState.windowHeight / 2.0 + pitch;
}

// Without a window manager's key events the release callback never fires: deliver the releases
// the script implies, as GLFW would during the frame's event polling.
void releaseKeysLetGo()
{
    for (const int key : {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_F}) {
        const auto k = static_cast<std::size_t>(key);
        if (heldBefore[k] && !heldNow[k])
            onKey(gameState.window, key, 0, GLFW_RELEASE, 0);
    }
}

// A resize as the window system delivers it: the game hears of it in its next event poll.
void scriptedResize()
{
    if (measuredFrame == resizeFrame)
        glfwSetWindowSize(gameState.window, resizedWidth, resizedHeight);
    else if (measuredFrame == resizeBackFrame)
        glfwSetWindowSize(gameState.window, 1024, 768);
}

// ---- per-pass GPU timing ----

enum Pass { shadowPass, scenePass, glowPass, compositePass, hudPass, passCount };
constexpr std::array<const char*, passCount> passNames = {"shadow", "scene", "glow", "composite", "HUD"};

struct PassTimer {
    std::array<GLuint, passCount> queries{};
    std::array<bool, passCount> used{};
    // GL calls the game made in each pass of the frame being measured.
    std::array<std::uint64_t, passCount> calls{};
    std::uint64_t callsAtSwitch = 0;
    int active = -1;
    bool inRender = false;

    // `byBind`: the switch comes from a framebuffer bind, already counted, which belongs to the
    // pass it starts.
    void switchTo(int pass, bool byBind = false)
    {
        const LibraryScope driver;
        const std::uint64_t boundary = glCallCount() - (byBind ? 1 : 0);
        if (active >= 0) {
            glEndQuery(GL_TIME_ELAPSED);
            calls[static_cast<std::size_t>(active)] += boundary - callsAtSwitch;
        }
        callsAtSwitch = boundary;
        active = pass;
        if (pass < 0)
            return;
        glBeginQuery(GL_TIME_ELAPSED, queries[static_cast<std::size_t>(pass)]);
        used[static_cast<std::size_t>(pass)] = true;
    }
};

PassTimer passTimer;

// Pass boundaries, read from the framebuffer each pass binds: shadow map, scene target, glow
// target, then the window again for the composite.
void onFramebufferBind(unsigned framebuffer)
{
    if (!passTimer.inRender)
        return;
    int next = -1;
    if (framebuffer == gameState.shadowMap->framebuffer)
        next = shadowPass;
    else if (framebuffer == gameState.sceneFramebuffer)
        next = scenePass;
    else if (framebuffer == gameState.glowFramebuffer)
        next = glowPass;
    else if (framebuffer == 0 && passTimer.active == glowPass)
        next = compositePass;
    if (next != passTimer.active)
        passTimer.switchTo(next, true);
}

// ---- one frame's record ----

struct FrameRecord {
    double frameWall = 0.0;
    double updateCpu = 0.0;   // cadences and the per-frame update
    double physicsCpu = 0.0;
    double renderCpu = 0.0;   // draw submission of the passes
    double renderWall = 0.0;
    double hudCpu = 0.0;
    double hudWall = 0.0;
    // Wall time spent inside GL and GLFW calls during the passes and the HUD: what remains of
    // their wall time is the game's own submission work.
    double submissionInLibraries = 0.0;
    std::uint64_t glCalls = 0;
    std::uint64_t heap = 0;
    std::uint64_t operatorNew = 0;
    std::uint64_t heapInLibraries = 0;

    double ownSubmission() const { return renderWall + hudWall - submissionInLibraries; }
    double ownCpu() const { return updateCpu + physicsCpu + ownSubmission(); }
    double cpuWithDriver() const { return updateCpu + physicsCpu + renderCpu + hudCpu; }
    std::array<double, passCount> passGpu{};
    std::array<std::uint64_t, passCount> passCalls{};
};

FrameRecord current;
FrameSteps gameSteps;

template <void (*Step)(), double FrameRecord::*Slot>
void timedStep()
{
    const double start = threadCpuSeconds();
    Step();
    current.*Slot += threadCpuSeconds() - start;
}

void tenthCadence() { gameSteps.tenthCadence(); }
void secondCadence() { gameSteps.secondCadence(); }
void update() { gameSteps.update(); }

void stepPhysics(float seconds)
{
    const double start = threadCpuSeconds();
    gameSteps.stepPhysics(seconds);
    current.physicsCpu += threadCpuSeconds() - start;
}

void render()
{
    const double wallStart = wallSeconds();
    const double start = threadCpuSeconds();
    const double libraryStart = libraryWallSeconds();
    passTimer.inRender = true;
    gameSteps.render();
    passTimer.switchTo(-1);
    passTimer.inRender = false;
    current.renderCpu += threadCpuSeconds() - start;
    current.renderWall += wallSeconds() - wallStart;
    current.submissionInLibraries += libraryWallSeconds() - libraryStart;
}

void drawHud()
{
    const double wallStart = wallSeconds();
    const double start = threadCpuSeconds();
    const double libraryStart = libraryWallSeconds();
    passTimer.switchTo(hudPass);
    gameSteps.drawHud();
    passTimer.switchTo(-1);
    current.hudCpu += threadCpuSeconds() - start;
    current.hudWall += wallSeconds() - wallStart;
    current.submissionInLibraries += libraryWallSeconds() - libraryStart;
}

FrameSteps measuredSteps()
{
    return FrameSteps{
        .tenthCadence = timedStep<tenthCadence, &FrameRecord::updateCpu>,
        .secondCadence = timedStep<secondCadence, &FrameRecord::updateCpu>,
        .update = timedStep<update, &FrameRecord::updateCpu>,
        .stepPhysics = stepPhysics,
        .render = render,
        .drawHud = drawHud,
    };
}

void readPassTimes(FrameRecord& record)
{
    for (std::size_t pass = 0; pass < passCount; ++pass) {
        if (!passTimer.used[pass])
            continue;
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(passTimer.queries[pass], GL_QUERY_RESULT, &nanoseconds);
        record.passGpu[pass] = static_cast<double>(nanoseconds) * 1e-9;
        passTimer.used[pass] = false;
    }
    record.passCalls = passTimer.calls;
    passTimer.calls = {};
}

// Runs `frame` once with every counter armed and returns what it measured.
template <typename Frame>
FrameRecord measure(Frame&& frame)
{
    current = FrameRecord{};
    const AllocationCounts allocationsBefore = allocationCounts();
    const std::uint64_t callsBefore = glCallCount();
    const double start = wallSeconds();
    startCountingAllocations();
    frame();
    stopCountingAllocations();
    current.frameWall = wallSeconds() - start;
    current.glCalls = glCallCount() - callsBefore;
    const AllocationCounts allocationsAfter = allocationCounts();
    current.heap = allocationsAfter.heap - allocationsBefore.heap;
    current.operatorNew = allocationsAfter.operatorNew - allocationsBefore.operatorNew;
    current.heapInLibraries = allocationsAfter.insideLibraries - allocationsBefore.insideLibraries;
    readPassTimes(current);
    return current;
}

// ---- the floor ----

struct FloorLocations {
    GLint blurImage = -1;
    GLint blurSampler = -1;
    GLint compositeImage = -1;
    std::array<GLint, 4> compositeSamplers{};
};

FloorLocations floorLocations;

void findFloorLocations()
{
    const GLuint blur = gameState.blurShader->program;
    const GLuint composite = gameState.postProcessingShader->program;
    floorLocations.blurImage = glGetUniformLocation(blur, "imageSize");
    floorLocations.blurSampler = glGetUniformLocation(blur, "lightsabelMap");
    floorLocations.compositeImage = glGetUniformLocation(composite, "imageSize");
    const char* names[] = {"tex", "glowMap", "lightSabel", "depthMap"};
    for (std::size_t unit = 0; unit < 4; ++unit)
        floorLocations.compositeSamplers[unit] = glGetUniformLocation(composite, names[unit]);
}

// What no frame of this game can do without: clear the shadow map and the two-output scene
// target, blur, composite, swap.
void floorFrame()
{
    const GameState& g = gameState;
    const auto width = static_cast<float>(g.windowWidth);
    const auto height = static_cast<float>(g.windowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    passTimer.inRender = true;

    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowMap->framebuffer);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFramebuffer);
    const GLenum outputs[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, outputs);
    glViewport(0, 0, g.windowWidth, g.windowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glBindFramebuffer(GL_FRAMEBUFFER, g.glowFramebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(g.blurShader->program);
    glBindVertexArray(g.quadVertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.sceneLightsaberTexture);
    glUniform1i(floorLocations.blurSampler, 0);
    glUniform2f(floorLocations.blurImage, width, height);
    drawFullScreenQuad();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(g.postProcessingShader->program);
    glUniform2f(floorLocations.compositeImage, width, height);
    const GLuint inputs[] = {g.sceneColorTexture, g.glowTexture, g.sceneLightsaberTexture, g.sceneDepthTexture};
    for (int unit = 0; unit < 4; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, inputs[unit]);
        glUniform1i(floorLocations.compositeSamplers[static_cast<std::size_t>(unit)], unit);
    }
    drawFullScreenQuad();
    passTimer.switchTo(-1);
    passTimer.inRender = false;

    glfwSwapBuffers(g.window);
    reportGlError();
}

// ---- statistics and the report ----

template <typename Value>
double median(std::vector<Value> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return static_cast<double>(*middle);
}

template <typename Read>
double medianOf(const std::vector<FrameRecord>& frames, Read read)
{
    std::vector<double> values;
    values.reserve(frames.size());
    for (const FrameRecord& frame : frames)
        values.push_back(static_cast<double>(read(frame)));
    return median(values);
}

template <typename Read>
double maximumOf(const std::vector<FrameRecord>& frames, Read read)
{
    double highest = 0.0;
    for (const FrameRecord& frame : frames)
        highest = std::max(highest, static_cast<double>(read(frame)));
    return highest;
}

// Nearest rank: the smallest value that at least `share` of the values do not exceed.
double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

std::vector<double> frameTimes(const std::vector<FrameRecord>& frames)
{
    std::vector<double> times;
    times.reserve(frames.size());
    for (const FrameRecord& frame : frames)
        times.push_back(frame.frameWall);
    return times;
}

// What happened in one measured game frame, where something did.
struct FrameEvent {
    std::size_t frame;
    std::string what;
};

double ms(double seconds)
{
    return seconds * 1000.0;
}

void printFrameTable(const std::vector<FrameRecord>& game, const std::vector<FrameRecord>& floor)
{
    const auto row = [&](const char* label, auto read, double scale, const char* format) {
        std::fprintf(report, "| %s | ", label);
        std::fprintf(report, format, medianOf(game, read) * scale);
        std::fprintf(report, " | ");
        std::fprintf(report, format, medianOf(floor, read) * scale);
        std::fprintf(report, " |\n");
    };
    std::fprintf(report, "| median per frame | game | floor |\n|---|---:|---:|\n");
    row("frame time, ms (wall, update to swap)", [](const FrameRecord& f) { return f.frameWall; }, 1000.0, "%.2f");
    for (std::size_t pass = 0; pass < passCount; ++pass) {
        char label[64];
        std::snprintf(label, sizeof label, "GPU %s pass, ms (timer query)", passNames[pass]);
        row(label, [pass](const FrameRecord& f) { return f.passGpu[pass]; }, 1000.0, "%.3f");
    }
    row("CPU update (cadences + per-frame update), ms", [](const FrameRecord& f) { return f.updateCpu; }, 1000.0,
        "%.3f");
    row("CPU physics step, ms", [](const FrameRecord& f) { return f.physicsCpu; }, 1000.0, "%.3f");
    row("CPU draw submission, passes, ms (main thread, driver included)", [](const FrameRecord& f) { return f.renderCpu; },
        1000.0, "%.3f");
    row("CPU draw submission, HUD, ms (main thread, driver included)", [](const FrameRecord& f) { return f.hudCpu; },
        1000.0, "%.3f");
    row("CPU draw submission, game side only (outside GL and GLFW calls), ms",
        [](const FrameRecord& f) { return f.ownSubmission(); }, 1000.0, "%.3f");
    row("**CPU update + physics + submission, game side, ms**", [](const FrameRecord& f) { return f.ownCpu(); },
        1000.0, "%.3f");
    row("CPU update + physics + submission, driver's vertex work included, ms",
        [](const FrameRecord& f) { return f.cpuWithDriver(); }, 1000.0, "%.3f");
    row("GL calls", [](const FrameRecord& f) { return f.glCalls; }, 1.0, "%.0f");
    for (std::size_t pass = 0; pass < passCount; ++pass) {
        char label[64];
        std::snprintf(label, sizeof label, "of which in the %s pass", passNames[pass]);
        row(label, [pass](const FrameRecord& f) { return f.passCalls[pass]; }, 1.0, "%.0f");
    }
    row("**heap allocations, game side** (main thread, outside GL and GLFW calls)",
        [](const FrameRecord& f) { return f.heap - f.heapInLibraries; }, 1.0, "%.0f");
    row("of which operator new", [](const FrameRecord& f) { return f.operatorNew; }, 1.0, "%.0f");
    row("heap allocations inside GL and GLFW calls (driver, X11)",
        [](const FrameRecord& f) { return f.heapInLibraries; }, 1.0, "%.0f");

    const double gameFrame = medianOf(game, [](const FrameRecord& f) { return f.frameWall; });
    const double floorFrameTime = medianOf(floor, [](const FrameRecord& f) { return f.frameWall; });
    std::fprintf(report, "\nRatio game frame / floor frame (medians): **%.2f** (game %.1f fps, floor %.1f fps; target at most "
                "1.30).\n",
                gameFrame / floorFrameTime, 1.0 / gameFrame, 1.0 / floorFrameTime);
    std::fprintf(report,
                 "\nMost in any measured game frame: %.0f game-side heap allocations (%.0f through operator new), "
                 "%.0f GL calls, %.3f ms of game-side update + physics + submission, %.2f ms frame time.\n",
                 maximumOf(game, [](const FrameRecord& f) { return f.heap - f.heapInLibraries; }),
                 maximumOf(game, [](const FrameRecord& f) { return f.operatorNew; }),
                 maximumOf(game, [](const FrameRecord& f) { return f.glCalls; }),
                 ms(maximumOf(game, [](const FrameRecord& f) { return f.ownCpu(); })),
                 ms(maximumOf(game, [](const FrameRecord& f) { return f.frameWall; })));
    std::fprintf(report, "Wall time of the passes' submission (CPU work plus waits for the rasteriser), median: %.2f ms.\n",
                ms(medianOf(game, [](const FrameRecord& f) { return f.renderWall; })));
}

const char* eventAt(const std::vector<FrameEvent>& events, std::size_t frame)
{
    for (const FrameEvent& event : events) {
        if (event.frame == frame)
            return event.what.c_str();
    }
    return "";
}

// The spread of the frame time, the frames in which the scripted events happened, and every
// game frame that took more than twice the median, with what happened in it.
void printDistribution(const std::vector<FrameRecord>& game, const std::vector<FrameRecord>& floor,
                       const std::vector<FrameEvent>& events)
{
    const std::vector<double> gameTimes = frameTimes(game);
    const std::vector<double> floorTimes = frameTimes(floor);
    std::fprintf(report, "| frame time, ms (wall) | game | floor |\n|---|---:|---:|\n");
    const auto row = [&](const char* label, double share) {
        std::fprintf(report, "| %s | %.2f | %.2f |\n", label, ms(percentile(gameTimes, share)),
                     ms(percentile(floorTimes, share)));
    };
    row("median", 0.5);
    row("95th percentile", 0.95);
    row("99th percentile", 0.99);
    row("maximum", 1.0);
    const double gameMedian = percentile(gameTimes, 0.5);
    std::fprintf(report, "\nGame frame p99 / median: **%.2f** (target at most 1.5); maximum / median: **%.2f** "
                         "(target at most 2).\n",
                 percentile(gameTimes, 0.99) / gameMedian, percentile(gameTimes, 1.0) / gameMedian);

    std::fprintf(report, "\n| event in the measured game run | frame | frame time, ms | x median |\n|---|---:|---:|---:|\n");
    for (const FrameEvent& event : events) {
        std::fprintf(report, "| %s | %zu | %.2f | %.2f |\n", event.what.c_str(), event.frame,
                     ms(game[event.frame].frameWall), game[event.frame].frameWall / gameMedian);
    }
    // Load from elsewhere on the machine stretches the wall time of game and floor frames alike;
    // the main thread's own CPU time shows whether the game itself did more work.
    const double cpuMedian = medianOf(game, [](const FrameRecord& f) { return f.cpuWithDriver(); });
    int above = 0;
    int aboveInCpu = 0;
    int floorAbove = 0;
    for (const FrameRecord& frame : floor)
        floorAbove += frame.frameWall > 2.0 * percentile(floorTimes, 0.5) ? 1 : 0;
    std::fprintf(report, "\nGame frames whose main-thread CPU time (driver included) was above twice its median "
                         "(%.2f ms):", ms(cpuMedian));
    for (std::size_t i = 0; i < game.size(); ++i) {
        above += game[i].frameWall > 2.0 * gameMedian ? 1 : 0;
        if (game[i].cpuWithDriver() <= 2.0 * cpuMedian)
            continue;
        const char* what = eventAt(events, i);
        std::fprintf(report, "%s frame %zu, %.2f ms CPU, %.2f ms wall%s%s", aboveInCpu ? ";" : "", i,
                     ms(game[i].cpuWithDriver()), ms(game[i].frameWall), *what ? ", " : "", what);
        ++aboveInCpu;
    }
    std::fprintf(report, "%s\n", aboveInCpu ? "." : " none.");
    std::fprintf(report, "\nFrames above twice their median wall time: %d of %zu game frames, %d of %zu floor frames.\n",
                 above, game.size(), floorAbove, floor.size());
}

struct StartupTimes {
    double window = 0.0;
    double assembly = 0.0;
    double firstFrame = 0.0;
    FrameRecord firstFrameRecord;
};

void printStartup(const StartupTimes& times)
{
    const GlStartupCosts& gl = glStartupCosts();
    const LibraryCosts& libraries = libraryCosts();
    const double named = gl.compileSeconds + gl.linkSeconds + gl.textureUploadSeconds + gl.mipmapSeconds +
                         gl.shadowMapAllocSeconds + libraries.modelImportSeconds + libraries.fontSeconds +
                         libraries.soundDecodeSeconds;
    std::fprintf(report, "| start-up step | ms |\n|---|---:|\n");
    std::fprintf(report, "| window, context and GLEW | %.1f |\n", ms(times.window));
    std::fprintf(report, "| scene assembly, all | %.1f |\n", ms(times.assembly));
    std::fprintf(report, "| of which: %d shader compiles (glCompileShader) | %.1f |\n", gl.shadersCompiled, ms(gl.compileSeconds));
    std::fprintf(report, "| of which: %d program links (glLinkProgram) | %.1f |\n", gl.programsLinked, ms(gl.linkSeconds));
    std::fprintf(report, "| of which: %d model imports (Assimp) | %.1f |\n", libraries.modelsImported,
                ms(libraries.modelImportSeconds));
    std::fprintf(report, "| of which: %d sound decodes (MP3 to samples) | %.1f |\n", libraries.soundsDecoded,
                ms(libraries.soundDecodeSeconds));
    std::fprintf(report, "| of which: font face and 128 glyphs (FreeType) | %.1f |\n", ms(libraries.fontSeconds));
    std::fprintf(report, "| of which: %d texture uploads (glTexImage2D) | %.1f |\n", gl.texturesUploaded,
                ms(gl.textureUploadSeconds));
    std::fprintf(report, "| of which: %d mipmap builds | %.1f |\n", gl.mipmapsGenerated, ms(gl.mipmapSeconds));
    std::fprintf(report, "| of which: %d x %d shadow map allocation | %.1f |\n", shadowMapSize, shadowMapSize,
                 ms(gl.shadowMapAllocSeconds));
    std::fprintf(report, "| of which: the rest (image decoding, mesh buffers, physics shapes, audio device) | %.1f |\n",
                ms(times.assembly - named));
    std::fprintf(report, "| first frame | %.1f |\n", ms(times.firstFrame));
    for (std::size_t pass = 0; pass < passCount; ++pass)
        std::fprintf(report, "| of which GPU %s pass (shader variants built on first use) | %.1f |\n", passNames[pass],
                    ms(times.firstFrameRecord.passGpu[pass]));
    std::fprintf(report, "| **start of main to end of the first frame** | **%.1f** |\n",
                ms(times.window + times.assembly + times.firstFrame));
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-only") == 0)
            options.startupOnly = true;
        else if (std::strcmp(argv[i], "--trace-allocations") == 0)
            options.traceAllocations = true;
        else if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc)
            options.reportPath = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            options.measuredFrames = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--warmup") == 0 && i + 1 < argc)
            options.warmupFrames = std::max(0, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: verdaxis_bench [--startup-only] [--frames N] [--warmup N] "
                                 "[--report FILE] [--trace-allocations]\n");
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    if (options.reportPath && !(report = std::fopen(options.reportPath, "w"))) {
        std::perror(options.reportPath);
        return 2;
    }
    setKeyReader(scriptedKey);
    setCursorReader(scriptedCursor);
    // The window keeps the focus for the script, whatever else the display shows: without it
    // the game would pause and the frames measured would be paused ones.
    setFocusReader([](GLFWwindow*) { return true; });

    StartupTimes startup;
    double mark = wallSeconds();
    openWindow(gameState);
    installGlCallCounter();
    startup.window = wallSeconds() - mark;

    gameSteps = gameFrameSteps();
    FrameLoop loop(gameState, measuredSteps());
    loop.start(0.0);
    mark = wallSeconds();
    assembleScene();
    startup.assembly = wallSeconds() - mark;

    glGenQueries(passCount, passTimer.queries.data());
    setFramebufferBindObserver(onFramebufferBind);
    // Every frame is one fixed step later on the game's clock, however long it took to draw.
    const auto gameFrame = [&loop] {
        decideKeys();
        releaseKeysLetGo();
        scriptedResize();
        loop.runFrame((scriptFrame + 1) * frameStep);
        ++scriptFrame;
    };
    startup.firstFrameRecord = measure(gameFrame);
    startup.firstFrame = startup.firstFrameRecord.frameWall;

    std::fprintf(report, "### Start-up\n\n");
    printStartup(startup);
    if (options.startupOnly) {
        std::fclose(report);
        std::_Exit(0);
    }

    // The warm-up lasts until the robot stands on the ice block, however many frames that takes.
    constexpr int longestWalkBack = 600;
    for (int i = 1; i < options.warmupFrames || (!walkedBack && i < longestWalkBack); ++i)
        measure(gameFrame);
    const int warmupFrames = scriptFrame;
    std::fprintf(stderr, "bench: warm-up of %d frames over\n", warmupFrames);
    findFloorLocations();
    for (int i = 0; i < 10; ++i)
        measure(floorFrame);

    // Game and floor alternate in blocks, so a neighbour's load on the machine falls on both.
    // The run lasts until a returning power-up has had the time to land, too.
    constexpr int landingFrames = 360;
    constexpr int longestRun = 1500;
    std::vector<FrameRecord> game;
    std::vector<FrameRecord> floor;
    std::vector<FrameEvent> events;
    game.reserve(longestRun);
    floor.reserve(longestRun + static_cast<std::size_t>(options.blockFrames));
    int returnFrame = -1;
    bool jumped = false;
    bool swung = false;
    bool pickedUp = false;
    // Without a pick-up nothing can return.
    const auto runGoesOn = [&] {
        const int frames = static_cast<int>(game.size());
        if (frames < options.measuredFrames)
            return true;
        if (!pickedUp || frames >= longestRun)
            return false;
        return returnFrame < 0 || frames < returnFrame + landingFrames;
    };
    measuredFrame = 0;
    while (runGoesOn()) {
        for (int i = 0; i < options.blockFrames; ++i)
            floor.push_back(measure(floorFrame));
        traceAllocations(options.traceAllocations);
        for (int i = 0; i < options.blockFrames && runGoesOn(); ++i) {
            const int activeBefore = gameState.powerUps->activeCount;
            const int widthBefore = gameState.framebufferWidth;
            game.push_back(measure(gameFrame));
            const std::size_t frame = game.size() - 1;
            const auto note = [&](bool happened, const std::string& what) {
                if (happened)
                    events.push_back({frame, what});
            };
            note(!jumped && heldNow[GLFW_KEY_SPACE], "first jump (its sound is loaded, never played)");
            jumped = jumped || heldNow[GLFW_KEY_SPACE];
            note(!swung && heldNow[GLFW_KEY_F], "first clash sound");
            swung = swung || heldNow[GLFW_KEY_F];
            note(!pickedUp && gameState.powerUps->activeCount < activeBefore, "first pick-up sound");
            pickedUp = pickedUp || gameState.powerUps->activeCount < activeBefore;
            if (gameState.powerUps->activeCount > activeBefore) {
                note(true, "a power-up returns");
                returnFrame = returnFrame < 0 ? static_cast<int>(frame) : returnFrame;
            }
            note(gameState.framebufferWidth != widthBefore,
                 "resized to " + std::to_string(gameState.framebufferWidth) + " x " +
                     std::to_string(gameState.framebufferHeight));
            ++measuredFrame;
        }
        traceAllocations(false);
        const glm::vec3 at = gameState.player->characterPosition();
        std::fprintf(stderr, "bench: %zu game frames, robot at (%.1f, %.1f, %.1f), %d power-ups live, %zu events\n",
                     game.size(), at.x, at.y, at.z, gameState.powerUps->activeCount, events.size());
    }
    std::fprintf(report, "\n### Steady-state frames\n\n%zu game frames after %d warm-up frames, %zu floor frames, "
                "%d x %d window.\n\n",
                game.size(), warmupFrames, floor.size(), gameState.windowWidth, gameState.windowHeight);
    printFrameTable(game, floor);
    std::fprintf(report, "\n");
    printDistribution(game, floor, events);
    // A run that missed an event says so: its spread then lacks that event's frame.
    if (!pickedUp)
        std::fprintf(report, "\nNo pick-up happened: the walk missed the power-up.\n");
    else if (returnFrame < 0)
        std::fprintf(report, "\nNo power-up returned within the %zu frames of the run.\n", game.size());
    std::fclose(report);
    // Straight out, as the game's own end does not matter here and its shutdown is not measured.
    std::_Exit(0);
}
