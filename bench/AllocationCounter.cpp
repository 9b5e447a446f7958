/*
 * Replaces the malloc family and every operator new and delete so that allocations made on one
 * chosen thread, while counting is on, are tallied in plain globals. The C entry points call
 * noteHeap and then forward to glibc's own functions. Plain operator new goes through std::malloc,
 * so it counts once as new and once as heap. An open LibraryScope, tracked by a nesting depth,
 * files allocations under the library and adds the wall time of the outermost scope. With tracing
 * on, any other counted heap allocation prints a backtrace to standard error.
 */
#include "AllocationCounter.h"

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <new>

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

bool counting = false;
bool tracing = false;
// Set while a backtrace prints, so that allocations made by the unwinder or symbol printing are
// neither counted nor traced again.
bool insideTrace = false;
pthread_t countedThread;
std::uint64_t heapCount = 0;
std::uint64_t newCount = 0;
std::uint64_t libraryCount = 0;
int libraryDepth = 0;
double librarySeconds = 0.0;

double wallNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool onCountedThread()
{
    // Checks counting first, so the thread comparison only matters once startCountingAllocations
    // has recorded a thread.
    return counting && pthread_equal(pthread_self(), countedThread);
}

void trace()
{
    if (!tracing || insideTrace)
        return;
    insideTrace = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    static const char header[] = "allocation in a counted frame:\n";
    [[maybe_unused]] const auto written = write(2, header, sizeof header - 1);
    // Writes the symbols straight to descriptor 2 instead of building a returned array.
    backtrace_symbols_fd(frames, depth, 2);
    insideTrace = false;
}

void noteHeap()
{
    if (!onCountedThread() || insideTrace)
        return;
    ++heapCount;
    // Inside a LibraryScope the allocation is counted as the library's and is never traced.
    if (libraryDepth > 0) {
        ++libraryCount;
        return;
    }
    trace();
}

void noteNew()
{
    if (onCountedThread() && !insideTrace)
        ++newCount;
}

void* allocate(std::size_t size)
{
    noteNew();
    // A zero size becomes one byte, so the call still gets a pointer of its own. The heap count
    // comes from the malloc replacement that this call reaches.
    if (void* pointer = std::malloc(size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    noteNew();
    // __libc_memalign skips the replaced memalign, so the heap count has to be noted here by hand.
    if (void* pointer = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) {
        noteHeap();
        return pointer;
    }
    throw std::bad_alloc();
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    noteHeap();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    noteHeap();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    noteHeap();
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    noteHeap();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    noteHeap();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    noteHeap();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return 12; // ENOMEM
    *result = pointer;
    return 0;
}

void free(void* pointer)
{
    // Frees are not counted: only acquisitions are.
    __libc_free(pointer);
}

} // extern "C"

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
// Every new got its memory from malloc or memalign, so each delete form hands it back to free.
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }

void startCountingAllocations()
{
    // The thread is recorded before counting turns on.
    countedThread = pthread_self();
    counting = true;
}

void stopCountingAllocations()
{
    counting = false;
}

AllocationCounts allocationCounts()
{
    // The totals only grow, so callers subtract a reading taken before from one taken after.
    return {heapCount, newCount, libraryCount};
}

// Only the outermost scope is timed: a GLFW call that reaches the driver counts once.
LibraryScope::LibraryScope()
    : start(libraryDepth++ == 0 ? wallNow() : 0.0)
{
}

LibraryScope::~LibraryScope()
{
    // Only the outermost scope adds time. For example, an outer scope opened at 1.0 s, with a
    // nested one at 1.2 s, adds 0.5 s once when it closes at 1.5 s.
    if (--libraryDepth == 0)
        librarySeconds += wallNow() - start;
}

double libraryWallSeconds()
{
    return librarySeconds;
}

void traceAllocations(bool on)
{
    if (on) {
        // The first backtrace loads the unwinder, which allocates: do it before counting.
        void* frame[1];
        backtrace(frame, 1);
    }
    // Traces print only while counting is also on, because noteHeap checks counting first.
    tracing = on;
}
