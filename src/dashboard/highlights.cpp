/*
 * Builds the clips that come from a recording itself: scenes of rounds or stored clips, and the
 * kill reel. highlight_scenes tries the rounds first and turns to the stored clips only when no
 * kill can be placed. Both ways fill a HighlightSpec and end in highlight_entry, which adds the
 * id, poster, marks and source link. The times of kills are moved onto the recording's clock by
 * the record's api_offset, without which there are no round scenes.
 */
#include "dashboard/highlights.hpp"

#include "base/numbers.hpp"
#include "dashboard/links.hpp"
#include "dashboard/media_files.hpp"

#include <fmt/core.h>

#include <algorithm>

namespace quorvine::dashboard {

using records::KillData;

namespace {

/// Kills that are further apart have the wait between them skipped.
constexpr double longest_unskipped_gap_sec = 12;

// Makes a whole number of a time for ids and thumbnail names: 12.34 seconds become 1234.
std::int64_t centiseconds(double seconds) {
    return round_half_even(seconds * 100);
}

/// All times are seconds of the recording.
struct HighlightSpec {
    std::string label;
    std::string video;
    double start = 0;
    double end = 0;
    /// Where the video really begins.
    double seek_start = 0;
    ClipScene scene;
};

// Keeps references to all that it is given, so it must not outlive the call that made it.
class SceneCutter {
public:
    SceneCutter(const MediaContext& media, const MatchEntry& entry, const RecordingView& view,
                const MatchSideData& side)
        : media_(media),
          entry_(entry),
          view_(view),
          record_(*view.record),
          side_(side),
          marks_(record_.api_offset && !side.agent_names.empty() ? match_marks(side, *record_.api_offset)
                                                                 : event_marks(record_)) {}

    /// Nothing when no kill can be placed, which differs from every round being hidden.
    std::optional<std::vector<ClipEntry>> round_scenes() const {
        if (!view_.playable || !record_.api_offset)
            return std::nullopt;
        const std::vector<Kills> rounds = recorded_kills_by_round(*record_.api_offset);
        if (rounds.empty())
            return std::nullopt;
        std::vector<ClipEntry> scenes;
        scenes.reserve(rounds.size());
        for (const Kills& kills : rounds)
            if (!is_hidden(kills.front()->round))
                scenes.push_back(round_scene(kills, *record_.api_offset));
        // May be empty when every round is hidden. That still counts as an answer, so
        // highlight_scenes does not bring in the stored clips instead.
        return scenes;
    }

    std::vector<ClipEntry> auto_scenes() const {
        if (!record_.clips)
            return {};
        std::vector<ClipEntry> scenes;
        for (std::int64_t index = 0; const records::Clip& clip : *record_.clips) {
            const Path file = to_path(clip.file);
            // Accepts only files directly in the clips folder: the path is rebuilt from the folder
            // and the file name, so one in a subfolder does not match.
            if (file == media_.folders.clips / file.filename() && media_.probe.is_file(file))
                scenes.push_back(auto_scene(clip, index));
            // Skipped clips are counted too, so the number in the link stays the clip's position
            // in the record.
            ++index;
        }
        return scenes;
    }

private:
    /// In the order of each round's first kill. No list is empty.
    std::vector<Kills> recorded_kills_by_round(double offset) const {
        std::vector<Kills> rounds;
        // my_kills runs in time order, so the front of each list is the round's first kill and the
        // back its last. round_scene takes its bounds from these two.
        for (const KillData* kill : side_.my_kills) {
            if (!view_.is_in_window(seconds_of(kill->time_in_match_ms, offset)) ||
                !find_round(entry_, kill->round))
                continue;
            const auto found = std::ranges::find(rounds, kill->round,
                                                 [](const Kills& kills) { return kills.front()->round; });
            (found == rounds.end() ? rounds.emplace_back() : *found).push_back(kill);
        }
        return rounds;
    }

    // Kills count rounds from 0 and the record's list from 1, so index 4 is hidden when the list
    // holds 5.
    bool is_hidden(std::uint64_t round_index) const {
        return std::ranges::count(json::member(record_.extra, "hidden_round_clips").items(), round_index + 1,
                                  &json::Value::as_u64) > 0;
    }

    // Skips are relative to the scene, not to the recording. For kills at 100 and 130 seconds in a
    // scene that starts at 95, the skip runs from 5 + lead_out_sec to 35 - lead_in_sec. A gap of
    // exactly 12 seconds is not skipped.
    static std::vector<Skip> kill_gap_skips(const Kills& kills, double offset, double scene_start) {
        std::vector<Skip> skips;
        for (std::size_t next = 1; next < kills.size(); ++next) {
            const double before = seconds_of(kills[next - 1]->time_in_match_ms, offset);
            const double after = seconds_of(kills[next]->time_in_match_ms, offset);
            if (after - before > longest_unskipped_gap_sec)
                skips.push_back({round_to_decimals(before + lead_out_sec - scene_start, 3),
                                 round_to_decimals(after - lead_in_sec - scene_start, 3)});
        }
        return skips;
    }

    ClipEntry round_scene(const Kills& kills, double offset) const {
        const std::uint32_t round_index = kills.front()->round;
        const double first = seconds_of(kills.front()->time_in_match_ms, offset);
        // Held within the recording's window, so a kill close to either edge gets a shorter lead.
        const double start = std::fmax(first - lead_in_sec, view_.window_start);
        const double end =
            std::fmin(seconds_of(kills.back()->time_in_match_ms, offset) + lead_out_sec, view_.window_end);
        ClipScene scene{.kills = kills.size(),
                        .headshots = headshot_kills(kills),
                        .weapon = most_used_weapon(kills),
                        .start = start,
                        .end = end,
                        .thumb_time = first};
        place_in_round(scene, entry_, round_index);
        ClipEntry clip = highlight_entry({
            .label = fmt::format("round-{}", round_index + 1),
            .video = media_link("video", view_),
            .start = start,
            .end = end,
            .seek_start = start,
            .scene = std::move(scene),
        });
        clip.skips = kill_gap_skips(kills, offset, start);
        return clip;
    }

    /// A clip is a stream copy, so it begins at the keyframe before the time that was asked for.
    double real_start_of(const records::Clip& clip) const {
        const Path video = to_path(record_.recording_path.value_or(""));
        if (video.empty() || !media_.probe.is_file(video))
            return clip.start;
        // The stored start is rounded, which could move it across a keyframe.
        const double unrounded = std::fmax(clip.t - lead_in_sec, 0);
        // The exact time is used only if it rounds to the stored start. If 41.237 was stored as
        // 41.24, asking for 41.24 could pick a keyframe at 41.238 that the cut never reached. A
        // start that does not match is taken as stored.
        const double asked = round_to_decimals(unrounded, 2) == clip.start ? unrounded : clip.start;
        return media_.probe.keyframe_at_or_before(video, asked).value_or(clip.start);
    }

    // The counts come from the stored clip, and the match's kills serve only to find the weapon.
    // Without an offset that list is empty.
    ClipEntry auto_scene(const records::Clip& clip, std::int64_t index) const {
        const Kills kills =
            record_.api_offset ? kills_between(side_, *record_.api_offset, clip.start, clip.end) : Kills();
        return highlight_entry({
            .label = fmt::format("clip-{}", centiseconds(clip.t)),
            .video = media_link("clip", view_, index),
            .start = clip.start,
            .end = clip.end,
            .seek_start = real_start_of(clip),
            .scene = {.kills = clip.kills,
                      .headshots = clip.headshots,
                      .weapon = most_used_weapon(kills),
                      .thumb_time = clip.t},
        });
    }

    // Marks and the source link go by seek_start, where the video really begins, while the length
    // and source_time go by the start that was asked for. For a round scene the two are equal.
    ClipEntry highlight_entry(HighlightSpec spec) const {
        const std::int64_t thumb_number = centiseconds(spec.scene.thumb_time);
        const bool has_thumb = media_.probe.is_file(
            highlight_thumbnail_file(media_.folders.thumbs, view_.recording_id, thumb_number));
        spec.scene.source_time = spec.start;
        return {
            .id = fmt::format("{}:{}", view_.recording_id, spec.label),
            .match = entry_.id,
            .kind = ClipKind::Auto,
            .title = clip_title(entry_, spec.scene.kills),
            .length_sec = clip_length_sec(spec.end - spec.start),
            .video = std::move(spec.video),
            .poster =
                has_thumb ? std::optional(media_link("highlight-thumb", view_, thumb_number)) : std::nullopt,
            .marks = marks_between(marks_, spec.seek_start, spec.end),
            .source = recording_source_link(view_, spec.seek_start, spec.end),
            .scene = std::move(spec.scene),
        };
    }

    const MediaContext& media_;
    const MatchEntry& entry_;
    const RecordingView& view_;
    const records::MatchRecord& record_;
    const MatchSideData& side_;
    // Must stay below record_, which its initializer reads, as members are initialized in the
    // order of declaration.
    Marks marks_;
};

} // namespace

std::vector<ClipEntry> highlight_scenes(const MediaContext& media, const MatchEntry& entry,
                                        const RecordingView& view, const MatchSideData& side) {
    const SceneCutter cutter(media, entry, view, side);
    auto scenes = cutter.round_scenes();
    return scenes ? std::move(*scenes) : cutter.auto_scenes();
}

std::optional<ClipEntry> killreel_entry(const MediaContext& media, const MatchEntry& entry,
                                        const RecordingView& view) {
    if (!view.killreel)
        return std::nullopt;
    // A duration that cannot be read becomes 0, and the length is then left out.
    const double duration = media.probe.mp4_duration(*view.killreel).value_or(0);
    // A reel counts as imported when it is not at the library's own path for this recording. The
    // flag is true or absent, never false.
    const bool imported = *view.killreel != killreel_file(media.folders.montages, view.recording_id);
    return ClipEntry{
        .id = fmt::format("{}:reel", view.recording_id),
        .match = entry.id,
        .kind = ClipKind::Reel,
        .title = entry.map + "のキル集",
        .length_sec = duration > 0 ? std::optional(round_half_even(duration)) : std::nullopt,
        .video = media_link("killreel", view),
        .imported_reel = imported ? std::optional(true) : std::nullopt,
    };
}

} // namespace quorvine::dashboard
