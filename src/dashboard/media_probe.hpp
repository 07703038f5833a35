#pragma once

#include "base/path.hpp"
#include "dashboard/file_look.hpp"
#include "mp4/keyframes.hpp"
#include "platform/clock.hpp"

#include <optional>
#include <unordered_map>

namespace quorvine::dashboard {

/// All that a build asks about files. What cannot be examined counts as missing.
class MediaProbe {
public:
    virtual ~MediaProbe() = default;

    virtual bool exists(const Path& path) = 0;
    virtual bool is_file(const Path& path) = 0;
    /// In seconds.
    virtual std::optional<double> mp4_duration(const Path& path) = 0;
    /// Where a stream copy from `seconds` really begins.
    virtual std::optional<double> keyframe_at_or_before(const Path& path, double seconds) = 0;
};

/// The probe of the real disk. It keeps what it read of each MP4 while the file shows the same look, so
/// that one probe serves build after build and reads only the MP4s that are new or have changed. It is
/// for one thread at a time.
class Mp4TimingCache final : public MediaProbe {
public:
    explicit Mp4TimingCache(platform::WallClock clock = platform::utc_now,
                            std::chrono::nanoseconds margin = settling_margin)
        : clock_(std::move(clock)), margin_(margin) {}

    bool exists(const Path& path) override;
    bool is_file(const Path& path) override;
    std::optional<double> mp4_duration(const Path& path) override;
    std::optional<double> keyframe_at_or_before(const Path& path, double seconds) override;

    /// Ends a build: forgets the files that it did not ask about, such as deleted recordings.
    void forget_unasked();
    /// How many times an MP4 has been read.
    std::uint64_t mp4_reads() const { return reads_; }

private:
    const std::optional<mp4::Mp4Timing>& timing_of(const Path& path);

    struct Known {
        FileLook look;
        bool trusted = false;
        /// Since the end of the last build.
        bool asked = false;
        std::optional<mp4::Mp4Timing> timing;
    };

    platform::WallClock clock_;
    std::chrono::nanoseconds margin_;
    std::unordered_map<Path::string_type, Known> known_;
    std::uint64_t reads_ = 0;
};

} // namespace quorvine::dashboard
