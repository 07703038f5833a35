#pragma once

#include "base/path.hpp"

#include <span>
#include <vector>

// What FFmpeg's own programs find in a video file.
namespace quorvine::test {

/// One line of comma-separated values per item, such as for `probe(file, "a", "stream=channels")`.
std::vector<std::string> probe(const Path& file, const std::string& streams, const std::string& entries);

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
};

/// The mean colour of every frame.
std::vector<Colour> decode_colours(const Path& file);

/// The left channel of an audio track, at 48 kHz and from -1 to 1.
std::vector<float> decode_track(const Path& file, int track);

/// The amplitude of a tone in the 50 ms in which it is loudest.
double tone_level(std::span<const float> samples, double hz);

/// Also for a file that is still being written, or not yet there.
int count_fragments(const Path& file);

} // namespace quorvine::test
