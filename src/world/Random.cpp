#include "world/Random.h"

#include <cstdint>

namespace {

constexpr std::uint32_t startState = 1;
constexpr int largestDraw = 32767;

// The classic linear congruential generator of the Windows C runtime: its first draws are
// 41, 18467, 6334, 26500, 19169, and the field's start layout depends on exactly those.
std::uint32_t state = startState;

}

int nextRandom()
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fffu);
}

int randomBelow(int n)
{
    // An empty range would reject every draw for ever; no caller may hang the frame.
    if (n <= 0)
        return 0;
    // A range the 15-bit draws cannot cover would leave no draw below the limit; one raw draw
    // is then the best the generator has.
    if (n - 1 >= largestDraw)
        return nextRandom();
    // The largest multiple of n not above the draw range; draws at or beyond it would favour
    // the small results.
    const int limit = static_cast<int>(largestDraw / (n + 0.00001)) * n;
    int draw = nextRandom();
    while (draw >= limit)
        draw = nextRandom();
    return draw % n;
}

void resetRandom()
{
    state = startState;
}
