#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace quorvine::platform {

enum class YuvMatrix { Bt601, Bt709, Smpte240m, Bt2020 };

/// A decoded picture as the system describes it. Nothing here has been checked against `bytes`.
struct Nv12Picture {
    /// From the first row of the Y plane on.
    std::span<const std::uint8_t> bytes;
    std::int32_t stride = 0;
    std::size_t width = 0;
    /// The visible rows.
    std::size_t height = 0;
    /// The rows of the Y plane; the UV plane follows them.
    std::size_t coded_height = 0;
    YuvMatrix matrix = YuvMatrix::Bt601;
    bool full_range = false;
};

inline constexpr std::string_view invalid_picture_message = "動画フレームのバッファが無効です";
inline constexpr std::string_view stream_failure_message = "映像ストリームの読み出しに失敗しました";

struct DecoderOptions {
    /// A wish: pictures may still come in any size.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    /// The empty edits at the start of the file, for a system that leaves them out of its times.
    double time_offset_sec = 0;
    /// When the first picture is shown, where the file says so, for a system to check its times against.
    std::optional<double> first_picture_sec;
};

/// The first video stream of a file. All times are seconds in the file's own time line.
class VideoDecoder {
public:
    struct Step {
        /// Absent when this step brought no picture.
        std::optional<double> t;
        bool end_of_stream = false;
    };
    using PictureUse = std::function<Result<void>(const Nv12Picture&)>;

    /// The decoder belongs to the calling thread.
    static Result<std::unique_ptr<VideoDecoder>> open(const Path& path, const DecoderOptions& options);

    virtual ~VideoDecoder() = default;

    virtual std::optional<double> duration_sec() const = 0;
    /// Does a bounded amount of work, so that the caller can stop in between.
    virtual Result<Step> decode() = 0;
    /// Lends out the picture of the last step. A picture that nobody asks for is never copied.
    virtual Result<void> use_picture(const PictureUse& use) = 0;
    /// To a key frame that is decoded at or before `t`; it may be shown a little later.
    virtual Result<void> seek(double t) = 0;
};

} // namespace quorvine::platform
