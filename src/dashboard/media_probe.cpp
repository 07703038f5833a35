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

// The look comes before the reading: a change after it shows in the next look, and the file is read again.
const std::optional<mp4::Mp4Timing>& Mp4TimingCache::timing_of(const Path& path) {
    const DateTime looked_at = clock_();
    const FileLook look = look_at(path);
    const auto [entry, is_new] = known_.try_emplace(path.native());
    Known& known = entry->second;
    // Within one build a file's answer holds even while the file is too new to be trusted later.
    const bool holds = !is_new && same_look(known.look, look) && (known.trusted || known.asked);
    known.asked = true;
    if (!holds) {
        known.timing = look ? mp4::read_mp4_keyframes(path) : std::nullopt;
        known.look = look;
        known.trusted = is_settled(look, looked_at, margin_);
        reads_ += look.has_value();
    }
    return known.timing;
}

void Mp4TimingCache::forget_unasked() {
    std::erase_if(known_, [](const auto& entry) { return !entry.second.asked; });
    for (auto& [path, known] : known_)
        known.asked = false;
}

} // namespace quorvine::dashboard
