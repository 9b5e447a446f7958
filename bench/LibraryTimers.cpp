#include "LibraryTimers.h"

#include <SDL_mixer.h>
#include <assimp/Importer.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <dlfcn.h>

#include <chrono>
#include <utility>

namespace {

LibraryCosts costs;

template <typename Function>
Function nextDefinition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Runs `call`, adds its duration to `seconds` and hands back its result.
template <typename Call>
auto timed(double& seconds, Call&& call)
{
    const auto start = std::chrono::steady_clock::now();
    auto result = std::forward<Call>(call)();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace

extern "C" Mix_Chunk* SDLCALL Mix_LoadWAV(const char* file)
{
    static const auto next = nextDefinition<decltype(&Mix_LoadWAV)>("Mix_LoadWAV");
    ++costs.soundsDecoded;
    return timed(costs.soundDecodeSeconds, [&] { return next(file); });
}

extern "C" FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long index, FT_Face* face)
{
    static const auto next = nextDefinition<decltype(&FT_New_Face)>("FT_New_Face");
    return timed(costs.fontSeconds, [&] { return next(library, path, index, face); });
}

extern "C" FT_Error FT_Load_Char(FT_Face face, FT_ULong code, FT_Int32 flags)
{
    static const auto next = nextDefinition<decltype(&FT_Load_Char)>("FT_Load_Char");
    return timed(costs.fontSeconds, [&] { return next(face, code, flags); });
}

// The importer's one file entry point (the std::string overload is inline and lands here). A
// definition in the executable takes the place of the library's, which it then calls.
const aiScene* Assimp::Importer::ReadFile(const char* file, unsigned int flags)
{
    using ReadFileFunction = const aiScene* (*)(Assimp::Importer*, const char*, unsigned int);
    static const auto next = nextDefinition<ReadFileFunction>("_ZN6Assimp8Importer8ReadFileEPKcj");
    ++costs.modelsImported;
    return timed(costs.modelImportSeconds, [&] { return next(this, file, flags); });
}

const LibraryCosts& libraryCosts()
{
    return costs;
}
