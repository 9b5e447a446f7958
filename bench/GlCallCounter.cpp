/*
 * Counts the game's OpenGL calls and times the slow start-up ones by standing between the game and
 * the driver in two ways: exported definitions take the place of the core entry points and reach
 * the driver's through dlsym, while installGlCallCounter swaps GLEW's function pointers for
 * GlewHook forwarders that keep the old pointer. Every forwarder adds to one shared call counter
 * and holds a LibraryScope for the driver's work. Timed calls add to per-kind seconds and counts,
 * which glStartupCosts copies into one GlStartupCosts. installGlCallCounter needs GLEW's pointers
 * already loaded; pointers still null are left alone.
 */
#include "GlCallCounter.h"

#include "AllocationCounter.h"

#include "pipeline/ShadowMap.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <dlfcn.h>

#include <chrono>
#include <type_traits>

namespace {

// Shared by every GL forwarder in this file; the GLFW forwarders never add to it.
std::uint64_t calls = 0;
// Only glTexImage2D writes here directly; glStartupCosts fills the remaining fields from the
// variables below.
GlStartupCosts costs;
// Null means glBindFramebuffer is forwarded without notifying anyone.
FramebufferBindObserver bindObserver = nullptr;

// Filled by the timed GlewHook instantiations through their pointer template arguments.
double compileSeconds = 0.0;
double linkSeconds = 0.0;
double mipmapSeconds = 0.0;
int compiles = 0;
int links = 0;
int mipmaps = 0;

// Wall time from `start` to now in seconds, on the monotonic clock, so clock adjustments cannot
// make it negative.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Function>
Function nextDefinition(const char* name)
{
    // RTLD_NEXT skips this executable's own definition and finds the next one in lookup order, so
    // the forwarder reaches the library's entry point instead of calling itself.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A forwarder for one GLEW pointer: counts the call, and for the slow start-up calls adds the
// time spent to a bucket.
template <auto Slot, double* Seconds = nullptr, int* Count = nullptr,
          typename Function = std::remove_pointer_t<decltype(Slot)>>
struct GlewHook;

// Splits the pointer type of the slot into return and argument types, so `call` has exactly the
// signature GLEW expects.
template <auto Slot, double* Seconds, int* Count, typename R, typename... A>
struct GlewHook<Slot, Seconds, Count, R(GLAPIENTRY*)(A...)> {
    // One per instantiation, so each slot keeps its own driver pointer; null until install runs.
    static inline R(GLAPIENTRY* original)(A...) = nullptr;

    static R GLAPIENTRY call(A... args)
    {
        // Counted before forwarding, so a call is counted even if the driver never returns.
        ++calls;
        // Held until `call` returns, which covers the whole driver call.
        const LibraryScope driver;
        if constexpr (Seconds == nullptr) {
            return original(args...);
        } else {
            // Only glCompileShader, glLinkProgram and glGenerateMipmap are timed here, and all
            // three return void, so the result is not kept.
            const auto start = std::chrono::steady_clock::now();
            original(args...);
            *Seconds += secondsSince(start);
            ++*Count;
        }
    }

    static void install()
    {
        // The `original` check makes a second install do nothing; without it `original` would
        // become `call` itself and every call would recurse. A null slot means GLEW did not load
        // that function.
        if (original || !*Slot)
            return;
        // `original` must be taken before the slot is overwritten, or the driver pointer is lost.
        original = *Slot;
        *Slot = call;
    }
};

using BindFramebufferFunction = void(GLAPIENTRY*)(GLenum, GLuint);
BindFramebufferFunction originalBindFramebuffer = nullptr;

// Written out by hand because it also reports to the observer, which GlewHook cannot do.
void GLAPIENTRY observedBindFramebuffer(GLenum target, GLuint framebuffer)
{
    ++calls;
    const LibraryScope driver;
    // The observer receives only the framebuffer name, not the target, and runs before the driver
    // binds it.
    if (bindObserver)
        bindObserver(framebuffer);
    originalBindFramebuffer(target, framebuffer);
}

} // namespace

// Core 1.1 entry points: the game's references bind to these definitions, which forward to the
// driver's through the next definition in the lookup order.
#define VX_FORWARD(ret, name, params, args)                                                                \
    extern "C" ret GLAPIENTRY name params                                                                  \
    {                                                                                                      \
        static const auto next = nextDefinition<ret(GLAPIENTRY*) params>(#name);                           \
        ++calls;                                                                                           \
        const LibraryScope driver;                                                                         \
        return next args;                                                                                  \
    }

// Each forwarder resolves the driver's definition on its first call through a function-local
// static, then counts and forwards.
VX_FORWARD(void, glTexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))
VX_FORWARD(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
VX_FORWARD(void, glClear, (GLbitfield mask), (mask))
VX_FORWARD(void, glEnable, (GLenum capability), (capability))
VX_FORWARD(void, glDisable, (GLenum capability), (capability))
VX_FORWARD(void, glDeleteTextures, (GLsizei count, const GLuint* textures), (count, textures))
VX_FORWARD(void, glGenTextures, (GLsizei count, GLuint* textures), (count, textures))
VX_FORWARD(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
VX_FORWARD(void, glPixelStorei, (GLenum name, GLint value), (name, value))
VX_FORWARD(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
VX_FORWARD(void, glPolygonMode, (GLenum face, GLenum mode), (face, mode))
VX_FORWARD(GLenum, glGetError, (void), ())
VX_FORWARD(void, glDepthMask, (GLboolean flag), (flag))
VX_FORWARD(void, glBlendFunc, (GLenum source, GLenum destination), (source, destination))
VX_FORWARD(void, glReadBuffer, (GLenum mode), (mode))
VX_FORWARD(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
VX_FORWARD(const GLubyte*, glGetString, (GLenum name), (name))
VX_FORWARD(void, glGetIntegerv, (GLenum name, GLint* values), (name, values))
VX_FORWARD(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
           (mode, count, type, indices))
VX_FORWARD(void, glDrawBuffer, (GLenum mode), (mode))
VX_FORWARD(void, glDepthFunc, (GLenum function), (function))
VX_FORWARD(void, glCullFace, (GLenum face), (face))

extern "C" void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                        GLsizei height, GLint border, GLenum format, GLenum type,
                                        const void* pixels)
{
    // `decltype(&glTexImage2D)` names this function's own type, which matches the driver's
    // signature.
    static const auto next = nextDefinition<decltype(&glTexImage2D)>("glTexImage2D");
    ++calls;
    const LibraryScope driver;
    const auto start = std::chrono::steady_clock::now();
    next(target, level, internalFormat, width, height, border, format, type, pixels);
    const double seconds = secondsSince(start);
    // A texture exactly shadowMapSize on both sides is booked as the shadow map's allocation, even
    // if it is some other texture; for example, any non-square texture always counts as an upload.
    if (width == shadowMapSize && height == shadowMapSize) {
        costs.shadowMapAllocSeconds += seconds;
        return;
    }
    costs.textureUploadSeconds += seconds;
    ++costs.texturesUploaded;
}

#undef VX_FORWARD

// The GLFW calls of a frame, so that what they and the window system allocate is put on their
// account. They are no GL calls and are not counted as such.
#define VX_FORWARD_GLFW(ret, name, params, args)                                                           \
    extern "C" ret name params                                                                             \
    {                                                                                                      \
        static const auto next = nextDefinition<ret(*) params>(#name);                                     \
        const LibraryScope windowSystem;                                                                   \
        return next args;                                                                                  \
    }

// Through this macro these calls run inside a LibraryScope but add nothing to `calls`.
VX_FORWARD_GLFW(void, glfwSwapBuffers, (GLFWwindow * window), (window))
VX_FORWARD_GLFW(void, glfwPollEvents, (void), ())
VX_FORWARD_GLFW(void, glfwSetCursorPos, (GLFWwindow * window, double x, double y), (window, x, y))
VX_FORWARD_GLFW(void, glfwSetWindowTitle, (GLFWwindow * window, const char* title), (window, title))
// Mouse look asks it for the focus every frame, and X11 allocates the reply.
VX_FORWARD_GLFW(int, glfwGetWindowAttrib, (GLFWwindow * window, int attribute), (window, attribute))

#undef VX_FORWARD_GLFW

#define VX_HOOK(name) GlewHook<&__glew##name>::install()

void installGlCallCounter()
{
    // Guarded like GlewHook::install, so a second installation does not wrap the observer around
    // itself.
    if (!originalBindFramebuffer) {
        originalBindFramebuffer = __glewBindFramebuffer;
        __glewBindFramebuffer = observedBindFramebuffer;
    }
    // These three carry timing buckets; the VX_HOOK ones below only count.
    GlewHook<&__glewCompileShader, &compileSeconds, &compiles>::install();
    GlewHook<&__glewLinkProgram, &linkSeconds, &links>::install();
    GlewHook<&__glewGenerateMipmap, &mipmapSeconds, &mipmaps>::install();
    VX_HOOK(BindBuffer);
    VX_HOOK(GetUniformLocation);
    VX_HOOK(BindVertexArray);
    VX_HOOK(DeleteBuffers);
    VX_HOOK(UniformMatrix4fv);
    VX_HOOK(UseProgram);
    VX_HOOK(ActiveTexture);
    VX_HOOK(VertexAttribPointer);
    VX_HOOK(Uniform3f);
    VX_HOOK(GenVertexArrays);
    VX_HOOK(EnableVertexAttribArray);
    VX_HOOK(DeleteVertexArrays);
    VX_HOOK(Uniform1i);
    VX_HOOK(GenBuffers);
    VX_HOOK(FramebufferTexture2D);
    VX_HOOK(BufferData);
    VX_HOOK(GenFramebuffers);
    VX_HOOK(DrawBuffers);
    VX_HOOK(GetShaderiv);
    VX_HOOK(GetProgramiv);
    VX_HOOK(DisableVertexAttribArray);
    VX_HOOK(DeleteShader);
    VX_HOOK(CheckFramebufferStatus);
    VX_HOOK(AttachShader);
    VX_HOOK(Uniform4fv);
    VX_HOOK(Uniform2f);
    VX_HOOK(ShaderSource);
    VX_HOOK(ProgramUniform4fv);
    VX_HOOK(IsShader);
    VX_HOOK(GetShaderInfoLog);
    VX_HOOK(GetProgramInfoLog);
    VX_HOOK(GetAttribLocation);
    VX_HOOK(FramebufferTexture);
    VX_HOOK(DeleteProgram);
    VX_HOOK(DeleteFramebuffers);
    VX_HOOK(CreateShader);
    VX_HOOK(CreateProgram);
    VX_HOOK(BufferSubData);
    VX_HOOK(BindFragDataLocation);
}

#undef VX_HOOK

// Includes calls made before installGlCallCounter through the core entry points, since those
// forwarders are active from the start.
std::uint64_t glCallCount()
{
    return calls;
}

// The timed totals are copied in on each call, so the reference keeps the values from the latest
// call until glStartupCosts is called again.
const GlStartupCosts& glStartupCosts()
{
    costs.compileSeconds = compileSeconds;
    costs.linkSeconds = linkSeconds;
    costs.shadersCompiled = compiles;
    costs.programsLinked = links;
    costs.mipmapSeconds = mipmapSeconds;
    costs.mipmapsGenerated = mipmaps;
    return costs;
}

// Passing nullptr stops the notifications; the function pointer is stored as given.
void setFramebufferBindObserver(FramebufferBindObserver observer)
{
    bindObserver = observer;
}
