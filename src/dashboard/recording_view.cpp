/*
 * Turns the input recordings into views that say what can be played or shown of each, and puts the
 * latest start first. The files are examined through the probe once, while the list is built. Each
 * view points at its record in the given list, which must therefore outlive the views and stay
 * unchanged in size.
 */
#include "dashboard/recording_view.hpp"

#include "dashboard/media_files.hpp"

#include <algorithm>
#include <limits>

namespace quorvine::dashboard {

namespace {

bool is_playable(const records::MatchRecord& record, MediaProbe& probe) {
    // A missing path becomes an empty one, which has no extension and so is not playable.
    const Path video = to_path(record.recording_path.value_or(""));
    return video.extension() == ".mp4" && probe.exists(video);
}

std::optional<Path> find_killreel(const InputRecording& recording, const MediaContext& media) {
    if (Path own = killreel_file(media.folders.montages, recording.recording_id); media.probe.exists(own))
        return own;
    // Used only when there is no reel of our own. A relative path is refused, since it would
    // depend on the working directory.
    const Path imported =
        to_path(json::member(recording.record.extra, "imported_killreel").as_text().value_or(""));
    return imported.is_absolute() && media.probe.exists(imported) ? std::optional(imported) : std::nullopt;
}

std::pair<double, double> window_of(const records::MatchRecord& record) {
    // A range of 30 and 90 is taken as it is. Without two numbers there, a duration of 1800 gives
    // 0 to 1800, and an absent or zero duration leaves the end open.
    if (const auto range = json::member(record.extra, "range").items(); range.size() == 2)
        if (const auto start = range[0].as_double(), end = range[1].as_double(); start && end)
            return {*start, *end};
    const double duration = record.duration_sec.value_or(0);
    return {0, duration != 0 ? duration : std::numeric_limits<double>::infinity()};
}

std::string_view start_text(const RecordingView& view) {
    return view.record->record_started_at ? *view.record->record_started_at : std::string_view();
}

} // namespace

std::vector<RecordingView> collect_recording_views(const std::vector<InputRecording>& recordings,
                                                   const MediaContext& media) {
    std::vector<RecordingView> views;
    for (const InputRecording& recording : recordings) {
        if (recording.record.source == "insights")
            continue;
        const auto [window_start, window_end] = window_of(recording.record);
        views.push_back({
            .recording_id = recording.recording_id,
            .record = &recording.record,
            .playable = is_playable(recording.record, media.probe),
            .has_thumb = media.probe.exists(thumbnail_file(media.folders.thumbs, recording.recording_id)),
            .killreel = find_killreel(recording, media),
            .window_start = window_start,
            .window_end = window_end,
        });
    }
    // The starts are compared as text. A missing one is empty and thus goes last, and equal ones
    // keep their input order.
    std::ranges::stable_sort(views, std::greater{}, start_text);
    return views;
}

} // namespace quorvine::dashboard
