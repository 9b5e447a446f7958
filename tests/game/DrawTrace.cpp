/*
 * Records every draw call and 2D texture upload the test program makes by defining glDrawElements,
 * glDrawArrays and glTexImage2D itself, forwarding each to the next definition the dynamic linker
 * finds. Recording happens only while a DrawTrace exists. Its constructor allocates the two
 * file-level vectors, the hooks append to them, and its destructor frees them and nulls the
 * pointers, so calls outside a trace are forwarded unrecorded. All DrawTrace objects share those
 * vectors.
 */
#include "DrawTrace.h"

#include <dlfcn.h>

namespace {

// Null while no trace is alive; the hooks check this before recording.
std::vector<DrawRecord>* recording = nullptr;
std::vector<TextureAllocation>* allocations = nullptr;

template <typename Function>
Function driverFunction(const char* name)
{
    // RTLD_NEXT searches the objects loaded after this one, skipping these overrides, so the
    // result is the driver's own function.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void record(bool indexed, GLsizei count)
{
    if (!recording)
        return;
    DrawRecord draw;
    draw.indexed = indexed;
    draw.count = count;
    // The state is read before the call is forwarded, so it is the state the draw was made with.
    glGetIntegerv(GL_CURRENT_PROGRAM, &draw.program);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw.framebuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &draw.vertexArray);
    draw.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC_RGB, &draw.blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &draw.blendDestination);
    // Core contexts report one mode, older ones front and back.
    GLint polygonModes[2] = {0, 0};
    // The two-element buffer takes either form of the answer; only the first value is kept.
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    draw.polygonMode = polygonModes[0];
    recording->push_back(draw);
}

}

// These definitions take the place of the driver's entry points for the whole test program;
// each forwards to the driver's own.
void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    using Function = void(GLAPIENTRY*)(GLenum, GLsizei, GLenum, const void*);
    // Static, so the lookup happens once, on the first call.
    static const auto driver = driverFunction<Function>("glDrawElements");
    record(true, count);
    driver(mode, count, type, indices);
}

void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    using Function = void(GLAPIENTRY*)(GLenum, GLint, GLsizei);
    static const auto driver = driverFunction<Function>("glDrawArrays");
    record(false, count);
    driver(mode, first, count);
}

void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels)
{
    using Function = void(GLAPIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    static const auto driver = driverFunction<Function>("glTexImage2D");
    if (allocations) {
        TextureAllocation allocation;
        // Records whichever texture is bound to GL_TEXTURE_2D at upload time, whatever target was
        // passed.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &allocation.texture);
        allocation.width = width;
        allocation.height = height;
        allocations->push_back(allocation);
    }
    driver(target, level, internalFormat, width, height, border, format, type, pixels);
}

DrawTrace::DrawTrace()
{
    recording = new std::vector<DrawRecord>();
    allocations = new std::vector<TextureAllocation>();
}

DrawTrace::~DrawTrace()
{
    delete recording;
    recording = nullptr;
    delete allocations;
    allocations = nullptr;
}

const std::vector<DrawRecord>& DrawTrace::draws() const
{
    // The reference is only valid while this trace is alive.
    return *recording;
}

const std::vector<TextureAllocation>& DrawTrace::textureAllocations() const
{
    return *allocations;
}
