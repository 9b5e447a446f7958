#pragma once

#include <cstdint>
#include <ostream>

// One RGBA8 pixel, as the tests write it into image files and read it back from the driver or
// from a screenshot. Screenshots carry no alpha: theirs is left opaque.
struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    bool operator==(const Pixel&) const = default;
    int brightness() const { return r + g + b; }
};

// Channels as numbers, not as characters, in failure messages.
inline std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << '(' << int{p.r} << ", " << int{p.g} << ", " << int{p.b} << ", " << int{p.a} << ')';
}
