/*
 * Turns the "medal_clips" list in a recording's record into clip entries with title, marks, scene
 * and links. Match time joins the clip to the recordings: the clip's offset leads from it to the
 * clip, and a record's `api_offset` to the recording. The links name a clip by its place in the
 * list, so that place must survive the clips that are skipped.
 */
#include "dashboard/medal_clips.hpp"

#include "base/numbers.hpp"
#include "base/tally.hpp"
#include "base/utf8.hpp"
#include "dashboard/links.hpp"
#include "dashboard/media_files.hpp"
#include "json/table.hpp"

namespace quorvine::dashboard {

namespace {

constexpr std::size_t id_characters = 8;

struct MedalClip {
    std::string file;
    std::string uuid;
    /// Added to a time of the match, it gives the time in the clip.
    double offset = 0;
    double duration = 0;
    std::optional<bool> favorite;
};

JSON_RECORD(MedalClip, JSON_FIELD(file), JSON_FIELD(uuid), JSON_FIELD(offset), JSON_FIELD(duration),
            JSON_FIELD(favorite))

/// Where the clip begins in the recording.
std::optional<double> start_in(const RecordingView& view, const MedalClip& clip) {
    const records::MatchRecord& record = *view.record;
    if (!record.api_offset || !record.recording_path || record.recording_path->empty())
        return std::nullopt;
    // Both offsets are added to the same match time, so their difference is the recording time at
    // which the clip is at 0. With an `api_offset` of 100 and a clip offset of -500, the clip
    // begins at match time 500, which is 600 in the recording. A clip begun before the recording
    // gives a negative start.
    return *record.api_offset - clip.offset;
}

std::optional<std::string> source_in(const RecordingView& view, const MedalClip& clip) {
    const auto start = start_in(view, clip);
    return start ? recording_source_link(view, *start, clip.duration + *start) : std::nullopt;
}

ClipScene scene_of(const MedalClip& clip, const MatchEntry& entry, const RecordingView& view,
                   const MatchSideData& side) {
    const Kills kills = kills_between(side, clip.offset, 0, clip.duration);
    ClipScene scene{.kills = kills.size(), .weapon = most_used_weapon(kills)};
    if (const auto start = start_in(view, clip))
        scene.source_time = round_to_decimals(*start, 2);

    // A clip can reach over several rounds, but its scene is placed in one.
    Tally<std::uint32_t> rounds;
    for (const records::KillData* kill : kills)
        rounds.add(kill->round);
    // Without kills there is no winner, so the scene has no round and no thumbnail time. This also
    // guards the call of `front` below.
    if (const auto round_index = rounds.winner()) {
        place_in_round(scene, entry, *round_index);
        scene.thumb_time = seconds_of(kills.front()->time_in_match_ms, clip.offset);
    }
    return scene;
}

std::string id_of(const MedalClip& clip, const RecordingView& view, std::int64_t index) {
    // For the recording "r1", the uuid "abcdef123456" gives "r1:medal-abcdef12". Without a uuid,
    // the clip at index 2 gives "r1:medal-2".
    const std::string name =
        clip.uuid.empty() ? std::to_string(index) : std::string(first_characters(clip.uuid, id_characters));
    return fmt::format("{}:medal-{}", view.recording_id, name);
}

} // namespace

std::vector<ClipEntry> medal_clips(const MediaContext& media, const MatchEntry& entry,
                                   const RecordingView& view, const MatchSideData& side,
                                   const RecordingView& primary) {
    const auto listed = json::member(view.record->extra, "medal_clips").items();
    std::vector<ClipEntry> entries;
    // Counts the skipped clips too, because the links below carry this index.
    for (std::int64_t index = 0; index < std::ssize(listed); ++index) {
        // A clip that does not parse or whose file is gone is dropped alone, and the others still
        // appear.
        const Result<MedalClip> clip = json::from_value<MedalClip>(listed[index]);
        if (!clip || !media.probe.is_file(to_path(clip->file)))
            continue;
        const auto thumbnail =
            find_medal_thumbnail(to_path(clip->file), media.probe, media.folders.medal_thumbs);
        // Looked up apart from the primary recording, which is asked only when this gives nothing.
        const auto own_source = source_in(view, *clip);
        const ClipScene scene = scene_of(*clip, entry, view, side);
        entries.push_back({
            .id = id_of(*clip, view, index),
            .match = entry.id,
            .kind = ClipKind::Medal,
            .title = scene.kills > 0 ? clip_title(entry, scene.kills) : "Medal のクリップ",
            .length_sec = clip_length_sec(clip->duration),
            .video = media_link("medal-clip", view, index),
            .poster = thumbnail ? std::optional(media_link("medal-thumb", view, index)) : std::nullopt,
            .marks = marks_between(match_marks(side, clip->offset), 0, clip->duration),
            .source = own_source ? own_source : source_in(primary, *clip),
            .scene = scene,
            .favorite = clip->favorite.value_or(false),
        });
    }
    return entries;
}

} // namespace quorvine::dashboard
