#pragma once

#include <cstdint>

// Counts the game's OpenGL calls and times the slow start-up ones, without touching game code.
// Core 1.1 entry points are interposed by definitions in this executable; the later ones are
// reached through GLEW's function pointers, which installGlCallCounter swaps for counting
// forwarders once glewInit has filled them. Every GL call, and the GLFW calls of a frame, run
// inside a LibraryScope, so their allocations and time go on the libraries' account.

struct GlStartupCosts {
    double compileSeconds = 0.0;     // glCompileShader
    double linkSeconds = 0.0;        // glLinkProgram
    double textureUploadSeconds = 0.0; // glTexImage2D, the shadow map's excepted
    double mipmapSeconds = 0.0;       // glGenerateMipmap
    double shadowMapAllocSeconds = 0.0; // the shadow map's depth texture's glTexImage2D
    int shadersCompiled = 0;
    int programsLinked = 0;
    int texturesUploaded = 0;
    int mipmapsGenerated = 0;
};

// Called on every glBindFramebuffer the game makes, before it is forwarded, so the benchmark
// can mark pass boundaries from outside the renderer.
using FramebufferBindObserver = void (*)(unsigned framebuffer);

void installGlCallCounter();
std::uint64_t glCallCount();
const GlStartupCosts& glStartupCosts();
void setFramebufferBindObserver(FramebufferBindObserver observer);
