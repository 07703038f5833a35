#pragma once

#include "base/path.hpp"
#include "mp4/keyframes.hpp"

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

/// The probe of the real disk. It reads each MP4 once and never again, so make one for each build.
class Mp4TimingCache final : public MediaProbe {
public:
    bool exists(const Path& path) override;
    bool is_file(const Path& path) override;
    std::optional<double> mp4_duration(const Path& path) override;
    std::optional<double> keyframe_at_or_before(const Path& path, double seconds) override;

private:
    const std::optional<mp4::Mp4Timing>& timing_of(const Path& path);

    std::unordered_map<Path::string_type, std::optional<mp4::Mp4Timing>> timings_;
};

} // namespace quorvine::dashboard
