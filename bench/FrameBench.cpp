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

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr double frameStep = 1.0 / 60.0;

// The report goes to its own file when one is named: the game prints its own lines on stdout.
FILE* report = stdout;
constexpr GLsizei shadowMapSize = 6000;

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

// One lap of the walk, repeated: forward while turning right, a swing, a jump, a strafe, a turn
// back and a short walk backward, so the camera sweeps the field and the player moves and
// collides every few seconds.
constexpr int lapFrames = 240;
int scriptFrame = 0;

bool scriptHolds(int key, int frame)
{
    const int f = frame % lapFrames;
    switch (key) {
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
    case GLFW_KEY_F2: // the frame-rate line on, once, so the HUD draws all its lines
        return frame == 1;
    default:
        return false;
    }
}

int scriptedKey(GLFWwindow*, int key)
{
    return scriptHolds(key, scriptFrame) ? GLFW_PRESS : GLFW_RELEASE;
}

void scriptedCursor(GLFWwindow*, double* x, double* y)
{
    const int f = scriptFrame % lapFrames;
    const double turn = (f >= 20 && f < 70) ? 3.0 : (f >= 160 && f < 200) ? -3.0 : 0.0;
    const double pitch = (f >= 100 && f < 110) ? 1.0 : (f >= 110 && f < 120) ? -1.0 : 0.0;
    *x = gameState.windowWidth / 2.0 + turn;
    *y = gameState.windowHeight / 2.0 + pitch;
}

// Without a window manager's key events the release callback never fires: deliver the releases
// the script implies, as GLFW would during the frame's event polling.
void releaseKeysLetGo(int frame)
{
    for (const int key : {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_F}) {
        if (frame > 0 && scriptHolds(key, frame - 1) && !scriptHolds(key, frame))
            onKey(gameState.window, key, 0, GLFW_RELEASE, 0);
    }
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
    std::fprintf(report, "| of which: 6000 x 6000 shadow map allocation | %.1f |\n", ms(gl.shadowMapAllocSeconds));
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
        releaseKeysLetGo(scriptFrame);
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

    for (int i = 1; i < options.warmupFrames; ++i)
        measure(gameFrame);
    findFloorLocations();
    for (int i = 0; i < 10; ++i)
        measure(floorFrame);

    // Game and floor alternate in blocks, so a neighbour's load on the machine falls on both.
    std::vector<FrameRecord> game;
    std::vector<FrameRecord> floor;
    while (static_cast<int>(game.size()) < options.measuredFrames) {
        for (int i = 0; i < options.blockFrames; ++i)
            floor.push_back(measure(floorFrame));
        traceAllocations(options.traceAllocations);
        for (int i = 0; i < options.blockFrames && static_cast<int>(game.size()) < options.measuredFrames; ++i)
            game.push_back(measure(gameFrame));
        traceAllocations(false);
    }

    std::fprintf(report, "\n### Steady-state frames\n\n%zu game frames after %d warm-up frames, %zu floor frames, "
                "%d x %d window.\n\n",
                game.size(), options.warmupFrames, floor.size(), gameState.windowWidth, gameState.windowHeight);
    printFrameTable(game, floor);
    std::fclose(report);
    // Straight out, as the game's own end does not matter here and its shutdown is not measured.
    std::_Exit(0);
}
