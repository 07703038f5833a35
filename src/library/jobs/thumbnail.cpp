/*
 * Makes a small JPEG picture from one moment of a recording. The moment is chosen from the match's
 * start and length, then kept within the video and moved to the start of the picture shown there.
 * The decoded frame is shrunk by averaging, encoded, and written in one step so that no
 * half-written file appears under the final name.
 */
#include "library/jobs/thumbnail.hpp"

#include "analysis/video_reader.hpp"
#include "library/jobs/jpeg.hpp"
#include "platform/files.hpp"

#include <array>

namespace quorvine::library {
namespace {

constexpr int jpeg_quality = 80;

struct SourceRange {
    std::size_t first;
    std::size_t end;
};

SourceRange source_range(std::size_t index, std::size_t source_size, std::size_t reduced_size) {
    // The start is rounded down and the end up. Reducing 5 pixels to 2 gives the ranges 0 to 3 and
    // 2 to 5, so the middle pixel counts in both.
    return {index * source_size / reduced_size,
            ((index + 1) * source_size + reduced_size - 1) / reduced_size};
}

void append_mean(std::vector<std::uint8_t>& rgb, const analysis::VideoFrame& frame, SourceRange columns,
                 SourceRange rows) {
    std::array<std::size_t, 3> sums{};
    for (std::size_t y = rows.first; y < rows.end; ++y)
        for (std::size_t x = columns.first; x < columns.end; ++x)
            for (std::size_t channel = 0; channel < 3; ++channel)
                sums[channel] += frame.pixel(x, y)[2 - channel];
    // Adding half the count rounds to the nearest value: a sum of 7 over 4 pixels gives 2, not 1.
    // The frame's channels are read in reverse to give RGB.
    const std::size_t count = (columns.end - columns.first) * (rows.end - rows.first);
    for (const std::size_t sum : sums)
        rgb.push_back(static_cast<std::uint8_t>((sum + count / 2) / count));
}

} // namespace

double thumbnail_time(const records::MatchRecord& record) {
    const double match_start = json::member(record.extra, "range")[std::size_t{0}].as_double().value_or(0);
    // A match of 150 s gives 50 s after its start, one of 1800 s is held to 90, and one of unknown
    // length gives 60.
    return match_start + (record.duration_sec ? std::min(*record.duration_sec / 3, 90.0) : 60);
}

std::vector<std::uint8_t> reduce_to_thumbnail(const analysis::VideoFrame& frame) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(thumbnail_width * thumbnail_height * 3);
    for (std::size_t y = 0; y < thumbnail_height; ++y)
        for (std::size_t x = 0; x < thumbnail_width; ++x)
            append_mean(rgb, frame, source_range(x, analysis::frame_width, thumbnail_width),
                        source_range(y, analysis::frame_height, thumbnail_height));
    return rgb;
}

Result<bool> make_thumbnail(const Path& video, const Path& target, double t, const CancelCheck& cancel) {
    analysis::VideoReader reader = TRY(analysis::VideoReader::open(video).context("動画を開けない: "));
    // Stays a second short of the end, where a frame can still be read; a video shorter than that
    // uses 0.
    if (const std::optional<double> duration = reader.duration())
        t = std::min(t, std::max(*duration - 1, 0.0));
    // Within a held picture the next frame shows a later moment than the one asked for.
    t = reader.picture_start_at(t);
    TRY(reader.seek(t).context("シークできない: "));
    const analysis::VideoFrame* frame = TRY(reader.read_frame(t, cancel).context("コマを読めない: "));
    // No frame is not an error: the caller gets false and nothing is written.
    if (!frame)
        return false;

    const std::string jpeg = encode_jpeg(reduce_to_thumbnail(*frame), thumbnail_width, jpeg_quality);
    TRY(platform::create_folders(target.parent_path()));
    // A thumbnail is made only where none is: one whose content the disk refused stays out, so that the
    // next pass makes it again rather than finding an empty picture.
    TRY(platform::write_file_atomically(target, with_extension(target, "tmp.jpg"), jpeg)
            .context("JPEG を書けない: "));
    return true;
}

} // namespace quorvine::library
