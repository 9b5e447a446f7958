/*
 * Defines GL entry points in the test program that shadow the library's draw and texture-upload
 * calls. Each hook finds the library's own function once with dlsym, records GL state while a
 * DrawTrace is alive, then forwards the call. A DrawTrace's constructor creates the two shared
 * vectors the hooks append to, and its destructor frees them and turns recording off again.
 */
#include "DrawTrace.h"

#include <dlfcn.h>

#include <string>

namespace {

// Null while no trace lives. The hooks test these pointers, so calls outside a trace are only
// forwarded.
std::vector<DrawRecord>* recording = nullptr;
std::vector<TextureAllocation>* allocations = nullptr;

template <typename Function>
Function driverFunction(const char* name)
{
    // RTLD_NEXT skips this program's own definition and finds the next one in load order, which is
    // the library's.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Only these sampler types have their unit captured. Other sampler types are left out of the
// wiring.
bool isSampler(GLenum type)
{
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW || type == GL_SAMPLER_CUBE;
}

// Reads the texture bindings by switching through units 0 to 3 and then restoring the active unit,
// so the draw that follows still runs with the unit the program chose.
DrawWiring wiringNow(GLint program)
{
    DrawWiring wiring;
    glGetIntegerv(GL_VIEWPORT, wiring.viewport.data());
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    for (GLuint unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &wiring.textures2D[unit]);
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &wiring.cubeMaps[unit]);
    }
    glActiveTexture(static_cast<GLenum>(activeUnit));
    if (program == 0)
        return wiring;
    const auto name = static_cast<GLuint>(program);
    GLint uniforms = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLuint index = 0; index < static_cast<GLuint>(uniforms); ++index) {
        // Names longer than the buffer are cut short and would then not match their uniform
        // location.
        char uniformName[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(name, index, sizeof uniformName, nullptr, &size, &type, uniformName);
        // Looked up by name because a uniform's index is not its location.
        const GLint location = glGetUniformLocation(name, uniformName);
        if (isSampler(type)) {
            GLint unit = -1;
            glGetUniformiv(name, location, &unit);
            wiring.samplers[uniformName] = unit;
        } else if (std::string(uniformName) == "imageSize" && type == GL_FLOAT_VEC2) {
            std::array<GLfloat, 2> size2{};
            glGetUniformfv(name, location, size2.data());
            wiring.imageSize = size2;
        }
    }
    return wiring;
}

// Takes its readings before the driver runs the draw, so they show exactly the state that draw
// uses.
void record(bool indexed, GLsizei count)
{
    if (!recording)
        return;
    DrawRecord draw;
    draw.indexed = indexed;
    draw.count = count;
    glGetIntegerv(GL_CURRENT_PROGRAM, &draw.program);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw.framebuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &draw.vertexArray);
    draw.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC_RGB, &draw.blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &draw.blendDestination);
    // Core contexts report one mode, older ones front and back.
    GLint polygonModes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    // Only the first value is kept, which is the single mode on a core context.
    draw.polygonMode = polygonModes[0];
    draw.wiring = wiringNow(draw.program);
    recording->push_back(draw);
}

}

// These definitions take the place of the driver's entry points for the whole test program;
// each forwards to the driver's own.
void GLAPIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    using Function = void(GLAPIENTRY*)(GLenum, GLsizei, GLenum, const void*);
    // The lookup runs once, on the first call.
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
    // Keeps the texture bound to the 2D target of the active unit and the level's size. The level
    // and format are not kept.
    if (allocations) {
        TextureAllocation allocation;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &allocation.texture);
        allocation.width = width;
        allocation.height = height;
        allocations->push_back(allocation);
    }
    driver(target, level, internalFormat, width, height, border, format, type, pixels);
}

DrawTrace::DrawTrace()
{
    // Turns recording on for every hook from this point.
    recording = new std::vector<DrawRecord>();
    allocations = new std::vector<TextureAllocation>();
}

DrawTrace::~DrawTrace()
{
    // Nulling after the delete stops the hooks from writing into freed vectors.
    delete recording;
    recording = nullptr;
    delete allocations;
    allocations = nullptr;
}

// The reference is valid only while this trace lives.
const std::vector<DrawRecord>& DrawTrace::draws() const
{
    return *recording;
}

const std::vector<TextureAllocation>& DrawTrace::textureAllocations() const
{
    return *allocations;
}
