/*
 * Runs ffprobe and ffmpeg on a recording and turns what they print into values that a test can
 * compare. The programs' standard output is the only channel: text lines for `probe`, raw pixels
 * and samples for the two decoders. `tone_level` then works on samples such as `decode_track`
 * returns, and relies on their rate of 48 kHz. `count_fragments` runs no program and looks at the
 * bytes of the file itself.
 */
#include "support/linux/media_probe.hpp"

#include "base/text.hpp"
#include "platform/files.hpp"
#include "support/testing.hpp"

#include <complex>
#include <cstring>
#include <numbers>

namespace quorvine::test {

std::vector<std::string> probe(const Path& file, const std::string& streams, const std::string& entries) {
    const std::string output = output_of("ffprobe", {"-v", "error", "-select_streams", streams,
                                                     "-show_entries", entries, "-of", "csv=p=0", file});
    std::vector<std::string> lines;
    for (const std::string_view line : split_lines(output)) {
        if (!line.empty())
            lines.emplace_back(trim(line, ","));
    }
    return lines;
}

std::vector<Colour> decode_colours(const Path& file) {
    // Each frame is averaged down to one rgb24 pixel, so three bytes are one frame. Passthrough
    // neither repeats nor drops frames, which keeps the colours in step with the file's packets.
    const std::string bytes =
        output_of("ffmpeg", {"-v", "error", "-i", file, "-map", "0:v", "-fps_mode", "passthrough", "-vf",
                             "scale=16:16:flags=area,format=gbrp,scale=1:1:flags=area,format=rgb24", "-f",
                             "rawvideo", "-"});
    const auto at = [&](std::size_t offset) { return static_cast<std::uint8_t>(bytes[offset]); };
    std::vector<Colour> colours;
    for (std::size_t offset = 0; offset + 3 <= bytes.size(); offset += 3)
        colours.push_back({at(offset), at(offset + 1), at(offset + 2)});
    return colours;
}

std::vector<float> decode_track(const Path& file, int track) {
    const std::string bytes =
        output_of("ffmpeg", {"-v", "error", "-i", file, "-map", fmt::format("0:a:{}", track), "-af",
                             "pan=mono|c0=c0", "-ar", "48000", "-f", "f32le", "-"});
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

double tone_level(std::span<const float> samples, double hz) {
    // At 48 kHz this is 50 ms. A remainder shorter than a window is left out, so fewer than 2400
    // samples give 0.
    constexpr std::size_t window = 2400;
    double loudest = 0;
    for (; samples.size() >= window; samples = samples.subspan(window)) {
        std::complex<double> sum;
        for (std::size_t i = 0; i < window; ++i)
            sum += std::polar(1.0, 2 * std::numbers::pi * hz * static_cast<double>(i) / 48000) *
                   double{samples[i]};
        // A sine of amplitude 0.5 at 1000 Hz sums to 0.5 * 2400 / 2 = 600, and 2 * 600 / 2400
        // gives 0.5 back.
        loudest = std::max(loudest, 2 * std::abs(sum) / window);
    }
    return loudest;
}

int count_fragments(const Path& file) {
    const std::string bytes = platform::read_file(file).value_or("");
    // Three occurrences cut the bytes into four pieces, hence the one less.
    return static_cast<int>(split(bytes, "moof").size()) - 1;
}

} // namespace quorvine::test
