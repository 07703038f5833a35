/*
 * Fills a match entry with links into its recording. The link to the recording as a whole is set
 * first and needs no timing; the tactical data, round links and scene links follow only when the
 * record has a finite offset between match time and video time.
 */
#include "dashboard/attach_recording.hpp"

#include "dashboard/links.hpp"

#include <cmath>

namespace quorvine::dashboard {

namespace {

void link_rounds(std::vector<RoundRow>& rows, const RecordingView& view, double offset) {
    // A round that starts at 5 with an offset of -8 would land at -3, so it is held at 0. Rounds
    // without a start keep their recording field unchanged.
    for (RoundRow& row : rows)
        if (row.start_sec)
            row.recording = recording_link(view, std::fmax(*row.start_sec + offset, 0));
}

void link_scenes(std::vector<ReviewScene>& scenes, const RecordingView& view) {
    for (ReviewScene& scene : scenes)
        if (scene.time_in_match_ms > 0)
            scene.recording = match_moment_link(view, scene.time_in_match_ms);
}

} // namespace

void attach_recording(MatchEntry& entry, const RecordingView& view) {
    const records::MatchRecord& record = *view.record;
    // A recording whose video the clean-up has removed, while the rest of its removal waits, has none to
    // delete.
    entry.recording = {
        .id = std::string(view.recording_id),
        .deletable = record.is_public() && view.playable,
        .link = recording_link(view),
        .poster = view.has_thumb ? std::optional(media_link("thumb", view)) : std::nullopt,
    };
    // A NaN or infinite offset would spoil every time computed from it.
    if (!record.api_offset || !std::isfinite(*record.api_offset))
        return;
    entry.tactical_recording = {
        .offset = *record.api_offset,
        .start = view.window_start,
        .end = view.window_end,
        .window_capture = json::member(record.extra, "game_window_capture").as_bool().value_or(false),
    };
    if (entry.detail) {
        link_rounds(entry.detail->round_list, view, *record.api_offset);
        link_scenes(entry.detail->review.micro.scenes, view);
        link_scenes(entry.detail->review.macro.scenes, view);
    }
}

} // namespace quorvine::dashboard
