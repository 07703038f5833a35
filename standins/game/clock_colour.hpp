#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The stand-in game's clock, which it paints as the colour of its whole picture, so that a test can read from
// a recording when each picture was drawn: red rises from black to full over each `clock_red_seconds`, and
// blue over `clock_blue_seconds`, which tells which turn of red it is.
namespace quorvine::standin {

inline constexpr double clock_red_seconds = 4;
inline constexpr double clock_blue_seconds = 64;

struct ClockColour {
    int red = 0;
    int blue = 0;
};

inline ClockColour clock_colour(double seconds) {
    const auto level = [&](double cycle) {
        const double turns = seconds / cycle;
        return std::clamp(static_cast<int>((turns - std::floor(turns)) * 256), 0, 255);
    };
    return {level(clock_red_seconds), level(clock_blue_seconds)};
}

/// The seconds, within a turn of blue, that a picture of this mean red and blue shows. The red is good to a
/// few hundredths of a second; the blue only has to be right to within half a turn of red.
inline double read_clock_colour(double red, double blue) {
    const double fine = (red + 0.5) / 256 * clock_red_seconds;
    const double coarse = (blue + 0.5) / 256 * clock_blue_seconds;
    return fine + clock_red_seconds * std::round((coarse - fine) / clock_red_seconds);
}

} // namespace quorvine::standin
