// What shutdown gives back, and what it leaves for the end of the process.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "app/Shutdown.h"
#include "audio/Sound.h"
#include "pipeline/ShadowMap.h"
#include "render/MeshRenderer.h"
#include "render/Model.h"
#include "render/Shader.h"

#include <GL/glew.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Every GL name deleted while a DeletionLog lives, as "kind name", in the order of the calls;
// the calls still reach the driver. Textures are a core 1.1 entry point, defined below; the
// others go through GLEW's pointers, swapped for the log's lifetime.
std::vector<std::string>* deletions = nullptr;

// Builds the "kind name" string both for the log and for the expected list, so the two compare as
// plain strings: named("buffer", 7) gives "buffer 7".
std::string named(const char* kind, GLuint name)
{
    return std::string(kind) + " " + std::to_string(name);
}

// Records nothing while no DeletionLog is alive, since deletions is then null, and nothing for a
// count of zero; otherwise it records each name in the order of the array.
void logDeletions(const char* kind, GLsizei count, const GLuint* names)
{
    for (GLsizei index = 0; deletions && index < count; ++index)
        deletions->push_back(named(kind, names[index]));
}

// Each instantiation is bound to one GLEW pointer slot and one kind string, so each gets its own
// static driver. The call logs first, then forwards to the saved function, so the names are still
// really deleted and the glIs checks elsewhere keep their meaning.
template <auto& Slot, const char* Kind>
struct DeletionHook {
    // Has the slot's own function-pointer type and stays null until DeletionLog::swap saves the
    // slot's current pointer here.
    static inline std::remove_reference_t<decltype(Slot)> driver = nullptr;
    static void GLAPIENTRY call(GLsizei count, const GLuint* names)
    {
        logDeletions(Kind, count, names);
        driver(count, names);
    }
};

// The kind strings are named arrays with static storage because a string literal cannot be a
// template argument.
constexpr char bufferKind[] = "buffer";
constexpr char framebufferKind[] = "framebuffer";
constexpr char vertexArrayKind[] = "vertex array";
using BufferHook = DeletionHook<__glewDeleteBuffers, bufferKind>;
using FramebufferHook = DeletionHook<__glewDeleteFramebuffers, framebufferKind>;
using VertexArrayHook = DeletionHook<__glewDeleteVertexArrays, vertexArrayKind>;

// glDeleteProgram takes a single name rather than a count and an array, so it cannot share
// DeletionHook's signature and is swapped by hand.
PFNGLDELETEPROGRAMPROC programDriver = nullptr;

void GLAPIENTRY deleteProgramLogged(GLuint program)
{
    logDeletions("program", 1, &program);
    programDriver(program);
}

// While it lives, every buffer, framebuffer, vertex array, program and texture deletion lands in
// names. Copying is deleted because a copy's destructor would put the pointers back and stop
// logging while the original was still alive.
class DeletionLog {
public:
    DeletionLog()
    {
        // The hooks go in before deletions is set, so logging starts only once every route is
        // swapped.
        swap<BufferHook>(__glewDeleteBuffers);
        swap<FramebufferHook>(__glewDeleteFramebuffers);
        swap<VertexArrayHook>(__glewDeleteVertexArrays);
        programDriver = __glewDeleteProgram;
        __glewDeleteProgram = deleteProgramLogged;
        deletions = &names;
    }
    ~DeletionLog()
    {
        // Logging stops first; the glDeleteTextures definition below stays linked and simply
        // records nothing from here on.
        deletions = nullptr;
        __glewDeleteBuffers = BufferHook::driver;
        __glewDeleteFramebuffers = FramebufferHook::driver;
        __glewDeleteVertexArrays = VertexArrayHook::driver;
        __glewDeleteProgram = programDriver;
    }
    DeletionLog(const DeletionLog&) = delete;
    DeletionLog& operator=(const DeletionLog&) = delete;

    // The logged deletions of the given names only, in their order.
    std::vector<std::string> of(const std::vector<std::string>& watched) const
    {
        // Keeps the log's order and any repeats, and drops every name outside watched, so
        // deletions made by other parts of shutdown do not disturb the comparison.
        std::vector<std::string> seen;
        for (const std::string& name : names) {
            if (std::find(watched.begin(), watched.end(), name) != watched.end())
                seen.push_back(name);
        }
        return seen;
    }

private:
    template <typename Hook, typename Slot>
    static void swap(Slot& slot)
    {
        // The current pointer is saved before it is replaced, so the hook forwards to whatever was
        // installed when the log was made.
        Hook::driver = slot;
        slot = Hook::call;
    }

    std::vector<std::string> names;
};

class Shutdown : public GameTest {};

// Holds a shader's three GL names, so the program and both shader objects can each be checked
// after shutdown.
struct ProgramNames {
    GLuint program;
    GLuint vertexShader;
    GLuint fragmentShader;
};

ProgramNames namesOf(const Shader* shader)
{
    return {shader->program, shader->vertexShader, shader->fragmentShader};
}

TEST_F(Shutdown, ReleasesItsSubsetAndStopsTheMusic)
{
    runFrames(2);
    GameState& g = gameState;
    // Captures every name before shutdown, since shutdown sets the released pointers to null and
    // they could no longer be read.
    ASSERT_NE(g.quadVertexArray, 0u);
    ASSERT_TRUE(g.sound->soundSystem) << "SDL's dummy output opened";

    const std::vector<ProgramNames> released{namesOf(g.skyboxShader), namesOf(g.textureShader),
                                             namesOf(g.colorShader), namesOf(g.textShader),
                                             namesOf(g.depthMapShader)};
    const std::vector<GLuint> kept{g.glowShader->program, g.postProcessingShader->program, g.blurShader->program,
                                   g.normalMappingShader->program};
    // Each model's first mesh stands for the model: its vertex array is gone only if the model was
    // released.
    const GLuint robotArray = g.robotModel->meshes.front()->vertexArray;
    const GLuint rock2Array = g.rock2Model->meshes.front()->vertexArray;
    const GLuint shadowFramebuffer = g.shadowMap->framebuffer;
    const GLuint shadowTexture = g.shadowMap->depthTexture;
    const GLuint releasedBuffers[] = {g.quadVertexBuffer, g.quadTexCoordBuffer};
    const GLuint releasedTextures[] = {g.sceneColorTexture, g.sceneLightsaberTexture, shadowTexture};
    const GLuint keptTextures[] = {g.sceneDepthTexture, g.glowTexture};
    const GLuint keptFramebuffers[] = {g.sceneFramebuffer, g.glowFramebuffer};
    const GLuint quadArray = g.quadVertexArray;

    shutdown();
    // The program a frame's text left in use is only flagged for deletion while it stays current;
    // the context that ends with the process lets go of it.
    glUseProgram(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    for (const ProgramNames& names : released) {
        EXPECT_FALSE(glIsProgram(names.program)) << names.program;
        EXPECT_FALSE(glIsShader(names.vertexShader)) << names.vertexShader;
        EXPECT_FALSE(glIsShader(names.fragmentShader)) << names.fragmentShader;
    }
    for (const GLuint program : kept)
        EXPECT_TRUE(glIsProgram(program)) << program;
    EXPECT_FALSE(glIsVertexArray(robotArray)) << "released model";
    EXPECT_TRUE(glIsVertexArray(rock2Array)) << "model left to the end of the process";
    EXPECT_FALSE(glIsFramebuffer(shadowFramebuffer));
    for (const GLuint buffer : releasedBuffers)
        EXPECT_FALSE(glIsBuffer(buffer));
    for (const GLuint texture : releasedTextures)
        EXPECT_FALSE(glIsTexture(texture));
    for (const GLuint texture : keptTextures)
        EXPECT_TRUE(glIsTexture(texture));
    for (const GLuint framebuffer : keptFramebuffers)
        EXPECT_TRUE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsVertexArray(quadArray));

    const void* releasedPointers[] = {g.skyboxShader, g.textureShader, g.colorShader, g.textShader,
                                      g.skybox,       g.rock3Model,    g.robotModel,  g.plantModel,
                                      g.flowerModel,  g.powerUpModel,  g.shadowMap,   g.depthMapShader,
                                      g.camera,       g.physicsWorld,  g.text,        g.sound};
    for (const void* pointer : releasedPointers)
        EXPECT_EQ(pointer, nullptr);
    const void* keptPointers[] = {g.glowShader, g.postProcessingShader, g.blurShader, g.normalMappingShader,
                                  g.light,      g.viewFrustum,          g.modelLoader, g.rock2Model,
                                  g.iceBlockModel, g.player,            g.plants,      g.powerUps};
    for (const void* pointer : keptPointers)
        EXPECT_NE(pointer, nullptr);
    EXPECT_EQ(g.quadVertexArray, 0u);

    // Mix_QuerySpec returns 0 once the audio output is closed.
    int frequency = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, nullptr, nullptr), 0) << "the output is closed, the music stopped";
}

TEST_F(Shutdown, WithoutANormalFrameDeletesNoVertexArray)
{
    // A wireframe frame never creates the quad vertex array, as the assertion below confirms, so
    // shutdown has no quad array of its own to delete.
    gameState.wireframe = true;
    runFrame();
    ASSERT_EQ(gameState.quadVertexArray, 0u);
    GLuint bystander = 0;
    // An unrelated live vertex array made by the test; it must come through shutdown untouched.
    glGenVertexArrays(1, &bystander);
    // A name becomes a vertex array object on its first bind.
    glBindVertexArray(bystander);
    glBindVertexArray(0);
    shutdown();
    EXPECT_TRUE(glIsVertexArray(bystander));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The test deletes its own array so it does not outlive the test.
    glDeleteVertexArrays(1, &bystander);
}

// The release order is the contract's: programs before the shadow map, the shadow map's
// framebuffer before its texture and before the depth-map program, the render targets last.
TEST_F(Shutdown, DeletesTheGlNamesItReleasesInItsFixedOrder)
{
    // One normal frame, so the quad array and buffers exist and their deletions appear in the log.
    runFrames(1);
    const GameState& g = gameState;
    // The expected list is built before shutdown because shutdown sets the pointers it reads to
    // null.
    const std::vector<std::string> expected{
        named("program", g.skyboxShader->program),
        named("program", g.textureShader->program),
        named("program", g.colorShader->program),
        named("program", g.textShader->program),
        named("framebuffer", g.shadowMap->framebuffer),
        named("texture", g.shadowMap->depthTexture),
        named("program", g.depthMapShader->program),
        named("buffer", g.quadTexCoordBuffer),
        named("buffer", g.quadVertexBuffer),
        named("texture", g.sceneLightsaberTexture),
        named("texture", g.sceneColorTexture),
        named("vertex array", g.quadVertexArray),
    };
    // Created only after the names are taken, so the log holds what shutdown deletes and nothing
    // from the frames before.
    const DeletionLog log;
    shutdown();
    EXPECT_EQ(log.of(expected), expected);
}

}

extern "C" void GLAPIENTRY glDeleteTextures(GLsizei count, const GLuint* textures)
{
    // Texture deletion is a core entry point called directly, not through a GLEW pointer, so this
    // C-linkage definition takes over the symbol, and dlsym with RTLD_NEXT finds the next
    // definition in load order to forward to. The static makes that lookup happen only on the
    // first call.
    static const auto driver = reinterpret_cast<decltype(&glDeleteTextures)>(dlsym(RTLD_NEXT, "glDeleteTextures"));
    logDeletions("texture", count, textures);
    driver(count, textures);
}
