#include "analysis/video_reader.hpp"

#include "analysis/nv12.hpp"

#include <algorithm>
#include <cmath>

namespace quorvine::analysis {
namespace {

/// An MP4 file that lost its movie box, such as one whose writing stopped before the box that ends it,
/// has nothing that a decoder could read its pictures by.
bool is_mp4_without_movie(const Path& path) {
    Result<mp4::Reader> reader = mp4::Reader::open(path);
    if (!reader)
        return false;
    const mp4::BoxList boxes = reader->top_level();
    return !boxes.boxes.empty() && boxes.boxes.front().is("ftyp") && !boxes.first("moov");
}

} // namespace

Result<VideoReader> VideoReader::open(const Path& path) {
    if (to_utf8(path).find('\0') != std::string::npos)
        return fail("動画のパスに NUL が含まれています");
    // Refused here rather than left to the decoder, which says the same in its own words, or under Wine
    // has been seen to wait for the missing box for good.
    if (is_mp4_without_movie(path))
        return fail("動画の情報（moov ボックス）がないため読めません");
    mp4::SampleTimes sample_times = mp4::read_mp4_sample_times(path);
    platform::DecoderOptions options{frame_width, frame_height, sample_times.time_offset};
    // Frames before zero are cut by the edit list, and a decoder may or may not deliver them.
    if (!sample_times.seconds.empty() && sample_times.seconds.front() >= 0)
        options.first_picture_sec = sample_times.seconds.front();
    auto decoder = TRY(platform::VideoDecoder::open(path, options));
    return VideoReader(std::move(sample_times), std::move(decoder));
}

Result<const VideoFrame*> VideoReader::read_frame(double min_t, const CancelCheck& cancel) {
    while (!end_of_stream_ && !cancel()) {
        const auto step = TRY(decoder_->decode());
        end_of_stream_ = step.end_of_stream;
        if (cancel())
            break;
        if (!step.t)
            continue;
        frame_.t = sample_times_.snap(*step.t);
        if (frame_.t >= min_t) {
            TRY(decoder_->use_picture([this](const auto& picture) { return nv12_to_bgra(picture, frame_); }));
            return &frame_;
        }
    }
    return nullptr;
}

double VideoReader::picture_start_at(double t) const {
    const std::vector<double>& times = sample_times_.seconds;
    const auto after = std::ranges::upper_bound(times, t);
    return after == times.begin() ? t : after[-1];
}

Result<void> VideoReader::seek(double t) {
    constexpr double ticks_per_second = 1e7;
    constexpr double max_reordering_sec = 0.5;
    if (!std::isfinite(t) || (t - sample_times_.time_offset) * ticks_per_second >= 0x1p63)
        return fail("シーク時刻が無効です");
    TRY(decoder_->seek(std::max(t - max_reordering_sec, sample_times_.time_offset)));
    end_of_stream_ = false;
    return {};
}

} // namespace quorvine::analysis
