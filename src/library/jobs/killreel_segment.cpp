/*
 * Describes one clip for the compilation by probing its file for length and audio streams and
 * deciding which streams hold the game and Discord, by label where the record has labels and
 * otherwise by count.
 */
#include "library/jobs/killreel_segment.hpp"

#include "mp4/track_probe.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

AudioRoles roles_by_count(std::size_t stream_count) {
    if (stream_count >= 4)
        return {1, 3};
    if (stream_count == 3)
        return {1, 2};
    // With fewer than three streams the mix stands in for the game.
    return {0, std::nullopt};
}

AudioRoles roles_by_label(const std::vector<std::string>& labels) {
    const auto stream_of = [&](std::string_view label) -> std::optional<std::size_t> {
        const auto found = std::ranges::find(labels, label);
        // Labels start after the mix, so the first label, at index 0, belongs to stream 1.
        return found == labels.end() ? std::nullopt : std::optional(found - labels.begin() + 1);
    };
    return {stream_of("VALORANT").value_or(0), stream_of("Discord")};
}

} // namespace

AudioRoles choose_audio_roles(std::size_t stream_count, const TrackLabels& labels) {
    const auto if_present = [&](std::optional<std::size_t> stream) {
        // A role beyond the file's streams is dropped, since FFmpeg would fail on it. An empty
        // role stays empty.
        return stream < stream_count ? stream : std::nullopt;
    };
    const AudioRoles roles = labels ? roles_by_label(*labels) : roles_by_count(stream_count);
    return {if_present(roles.game), if_present(roles.discord)};
}

KillreelSegment killreel_segment(const records::Clip& clip, const TrackLabels& labels, bool include_discord) {
    const Path path = to_path(clip.file);
    const mp4::Mp4TrackProbe probe = mp4::probe_mp4_tracks(path).value_or(mp4::Mp4TrackProbe{});
    const AudioRoles roles = choose_audio_roles(probe.audio_tracks, labels);
    // Without a probed length, a clip from 12 to 20 counts as 8 s.
    return {
        .path = path,
        .caption = fmt::format("{}キル", clip.kills),
        .duration_sec = probe.duration_sec > 0 ? probe.duration_sec : clip.end - clip.start,
        .audio = {roles.game, include_discord ? roles.discord : std::nullopt},
    };
}

} // namespace quorvine::library
