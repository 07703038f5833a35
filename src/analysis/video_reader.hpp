#pragma once

#include "analysis/frame.hpp"
#include "base/cancel.hpp"
#include "base/path.hpp"
#include "base/result.hpp"
#include "mp4/sample_times.hpp"
#include "platform/decoder.hpp"

namespace quorvine::analysis {

/// The frames of one recording. Use and destroy it on the thread that opened it.
class VideoReader {
public:
    static Result<VideoReader> open(const Path& path);

    /// Seconds.
    std::optional<double> duration() const { return decoder_->duration_sec(); }

    /// The next frame whose time is at least `min_t`, valid until the next call. Null at the end of
    /// the stream and when `cancel` asks to stop.
    Result<const VideoFrame*> read_frame(double min_t, const CancelCheck& cancel = never_cancelled);

    /// When the picture that a player shows at `t` began: the time of the last frame at or before `t`, which
    /// lies more than a frame back where the recorder held a picture. `t` where the file gives no times.
    double picture_start_at(double t) const;

    /// Decoding resumes at or before `t`; `read_frame(t)` then gives the frame at `t`.
    Result<void> seek(double t);

private:
    VideoReader(mp4::SampleTimes sample_times, std::unique_ptr<platform::VideoDecoder> decoder)
        : sample_times_(std::move(sample_times)), decoder_(std::move(decoder)) {}

    mp4::SampleTimes sample_times_;
    std::unique_ptr<platform::VideoDecoder> decoder_;
    bool end_of_stream_ = false;
    VideoFrame frame_;
};

} // namespace quorvine::analysis
