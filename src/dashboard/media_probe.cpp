#include "dashboard/media_probe.hpp"

#include "platform/files.hpp"

namespace quorvine::dashboard {

bool Mp4TimingCache::exists(const Path& path) {
    return platform::path_exists(path);
}

bool Mp4TimingCache::is_file(const Path& path) {
    return platform::is_file(path);
}

std::optional<double> Mp4TimingCache::mp4_duration(const Path& path) {
    const auto& timing = timing_of(path);
    return timing ? std::optional(timing->duration_sec) : std::nullopt;
}

std::optional<double> Mp4TimingCache::keyframe_at_or_before(const Path& path, double seconds) {
    const auto& timing = timing_of(path);
    return timing ? timing->video.keyframe_at_or_before(seconds) : std::nullopt;
}

const std::optional<mp4::Mp4Timing>& Mp4TimingCache::timing_of(const Path& path) {
    const auto [entry, is_new] = timings_.try_emplace(path.native());
    if (is_new)
        entry->second = mp4::read_mp4_keyframes(path);
    return entry->second;
}

} // namespace quorvine::dashboard
