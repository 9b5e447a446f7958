/*
 * Takes glGetError's place for the test program: scriptGlErrors queues errors and zeroes the read
 * count, each scripted call pops one, and stopScriptingGlErrors empties the queue so that calls go
 * to the next definition that dlsym finds.
 */
#include "GlErrorScript.h"

#include <dlfcn.h>

#include <deque>

namespace {

bool scripting = false;
std::deque<GLenum> pending;
int reads = 0;

}

void scriptGlErrors(const std::vector<GLenum>& errors)
{
    scripting = true;
    pending.assign(errors.begin(), errors.end());
    reads = 0;
}

void stopScriptingGlErrors()
{
    scripting = false;
    pending.clear();
}

int scriptedGlErrorReads()
{
    return reads;
}

GLenum GLAPIENTRY glGetError()
{
    if (!scripting) {
        using Function = GLenum(GLAPIENTRY*)();
        // Looked up once, at the first unscripted call.
        static const auto driver = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "glGetError"));
        return driver();
    }
    ++reads;
    if (pending.empty())
        return GL_NO_ERROR;
    const GLenum error = pending.front();
    pending.pop_front();
    return error;
}
