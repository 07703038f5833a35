/*
 * Pairs the time of each frame with the clock that its mean colour encodes, and measures how fast
 * that clock runs against the video. Times and colours come from separate runs over the file and
 * are joined by position, so unequal counts throw. `clock_over_video` then needs only the finished
 * list.
 */
#include "support/linux/picture_clock.hpp"

#include "base/numbers.hpp"
#include "game/clock_colour.hpp"
#include "support/linux/media_probe.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace quorvine::test {

std::vector<ClockedPicture> read_picture_clock(const Path& file) {
    const std::vector<std::string> times = probe(file, "v", "packet=pts_time");
    const std::vector<Colour> colours = decode_colours(file);
    if (times.size() != colours.size())
        throw std::runtime_error(
            fmt::format("{} frames were decoded of {} in the file", colours.size(), times.size()));
    std::vector<ClockedPicture> pictures;
    for (std::size_t n = 0; n < times.size(); ++n)
        pictures.push_back({parse_double(times[n]).value_or(-1),
                            standin::read_clock_colour(colours[n].red, colours[n].blue)});
    return pictures;
}

double clock_over_video(const std::vector<ClockedPicture>& pictures, double from, double to) {
    const auto nearest = [&](double t) {
        return *std::ranges::min_element(
            pictures, {}, [&](const ClockedPicture& picture) { return std::abs(picture.time - t); });
    };
    // The list must not be empty, and the two frames must differ in time, as that difference is
    // the divisor.
    const ClockedPicture first = nearest(from);
    const ClockedPicture last = nearest(to);
    return (last.clock - first.clock) / (last.time - first.time);
}

} // namespace quorvine::test
