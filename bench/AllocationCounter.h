#pragma once

#include <cstdint>

// Counts heap allocations made on the main thread while counting is on: every malloc-family
// call (the C++ allocator, Bullet, the driver and the libraries all end there) and, of those,
// the ones made through operator new. The driver's own worker threads are not counted.
struct AllocationCounts {
    std::uint64_t heap = 0;
    std::uint64_t operatorNew = 0;
    // Of `heap`, those made inside a call into the GL driver or GLFW (see LibraryScope).
    std::uint64_t insideLibraries = 0;
};

// Marks a call into the GL driver or GLFW for as long as it lives: allocations made meanwhile
// are the library's, not the game's, and the wall time spent is added to libraryWallSeconds.
class LibraryScope {
public:
    LibraryScope();
    ~LibraryScope();
    LibraryScope(const LibraryScope&) = delete;
    LibraryScope& operator=(const LibraryScope&) = delete;

private:
    double start;
};

double libraryWallSeconds();

void startCountingAllocations();
void stopCountingAllocations();
AllocationCounts allocationCounts();

// With tracing on, every counted allocation prints its call stack on standard error
// (addresses to resolve with addr2line), so an allocating frame names its culprit.
void traceAllocations(bool on);
