#include "crash_roads/outcome_invariants.hpp"

#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "json/json.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorvine::test {
namespace {

constexpr std::string_view save_folder = "home/Videos/quorvine";

bool is_final_record(std::string_view name) {
    return name.starts_with(core::stem_prefix) && name.ends_with(".json") &&
           !name.ends_with(".recording.json") && !name.ends_with(".pruning.json");
}

std::vector<std::string> names_in(const Path& folder) {
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry :
         platform::list_directory(folder).value_or(std::vector<platform::DirectoryEntry>{}))
        names.push_back(entry.name);
    std::ranges::sort(names);
    return names;
}

/// Whether a finished or interrupted record tells its video's length and frames; gives what is wrong. The
/// start measures an interrupted recording on what its video plays, which may be nothing: then the record
/// says no frames and no length. The start cuts off whatever follows a video's whole fragments, so FFmpeg
/// never finds it cut short; a hole that a cut left inside a sample's data, with every box around it whole,
/// costs a picture but not the count, and FFmpeg's complaint about it is no fault of the record.
std::optional<std::string> unmeasured(const Path& save, const std::string& name,
                                      const core::RecordingMeta& record) {
    if (record.status == core::recording_status::interrupted) {
        std::string complaints;
        const std::optional<Playback> read =
            record.file.empty() ? std::nullopt : read_video(save / to_path(record.file), &complaints);
        if (!read || read->frames == 0) {
            if (record.frames == 0 && record.duration_sec == 0)
                return std::nullopt;
            return fmt::format(
                "the video {} of the {} record {} does not play, and the record says {} frames "
                "of {:.1f} seconds",
                record.file, record.status, name, record.frames, record.duration_sec);
        }
        if (contains(complaints, "partial file"))
            return fmt::format("the video {} of the {} record {} is cut short inside a fragment: {}",
                               record.file, record.status, name, complaints);
        if (!complaints.empty()) {
            if (read->frames != record.frames || record.duration_sec <= 0 ||
                std::abs(record.duration_sec - read->seconds) > length_tolerance_seconds)
                return fmt::format("the {} record {} says {} frames of {:.1f} seconds, and its video {}, "
                                   "which FFmpeg reads with complaints, holds {} of {:.1f}",
                                   record.status, name, record.frames, record.duration_sec, record.file,
                                   read->frames, read->seconds);
            return std::nullopt;
        }
    }
    const std::optional<Playback> playback =
        record.file.empty() ? std::nullopt : play(save / to_path(record.file));
    if (!playback)
        return fmt::format("the video {} of the {} record {} does not play", record.file, record.status,
                           name);
    if (playback->frames != record.frames)
        return fmt::format("the {} record {} says {} frames, and its video {} plays {}", record.status, name,
                           record.frames, record.file, playback->frames);
    if ((record.duration_sec <= 0 && playback->frames != 0) ||
        std::abs(record.duration_sec - playback->seconds) > length_tolerance_seconds)
        return fmt::format("the {} record {} says {:.1f} seconds, and its video plays {:.1f}", record.status,
                           name, record.duration_sec, playback->seconds);
    return std::nullopt;
}

bool is_measured_status(const core::RecordingMeta& record) {
    return record.status == core::recording_status::complete ||
           record.status == core::recording_status::interrupted;
}

std::optional<core::RecordingMeta> record_at(const Path& path) {
    const Result<std::string> bytes = platform::read_file(path);
    return bytes ? core::parse_recording_meta(*bytes).ok() : std::nullopt;
}

} // namespace

std::vector<std::string> unfinished_matches(const RoadLog& road, const Path& save, std::size_t played) {
    std::vector<std::string> failures;
    std::size_t finished = 0;
    const CutState ended = CutState::build(road.log, road.log.size(), CutMode::Everything);
    const std::string save_in_log = to_utf8(save.lexically_relative(road.mount_point));
    const std::vector<std::string> names = names_in(save);
    // Whether a refused flush left the closing record's content or name, or its video's content, off the
    // disk, so that a cut could take it: the live record is what recovers the recording then.
    const auto at_risk = [&](const std::string& closing, const core::RecordingMeta& closed) {
        const CutState::Entry* entry = ended.find(fmt::format("{}/{}", save_in_log, closing));
        const auto unprotected = [&](const std::string& file, LostFile::Part part) {
            return is_unprotected(road.log, road.log.size(), ended, ended,
                                  {fmt::format("{}/{}", save_in_log, file), part});
        };
        return entry && (has_unflushed_refused_content(road.log, road.log.size(), entry->node) ||
                         unprotected(closing, LostFile::Part::Name) ||
                         (!closed.file.empty() && unprotected(closed.file, LostFile::Part::Content)));
    };
    for (const std::string& name : names) {
        if (const std::optional<std::string_view> stem = strip_suffix(name, core::live_record_suffix)) {
            const std::string closing = fmt::format("{}.json", *stem);
            const std::optional<core::RecordingMeta> closed = record_at(save / to_path(closing));
            if (!closed || closed->status != core::recording_status::complete || !at_risk(closing, *closed))
                failures.push_back(fmt::format("the live record {} is left", name));
        }
        if (!is_final_record(name))
            continue;
        const std::optional<core::RecordingMeta> record = record_at(save / to_path(name));
        if (!record) {
            failures.push_back(fmt::format("the record {} does not read", name));
            continue;
        }
        const std::string live =
            std::string(strip_suffix(name, ".json").value_or(name)) + std::string(core::live_record_suffix);
        if (record->status == core::recording_status::complete && at_risk(name, *record) &&
            std::ranges::find(names, live) == names.end())
            failures.push_back(fmt::format("the live record {} is gone, though a refused flush left the "
                                           "record {} or its video off the disk",
                                           live, name));
        ++finished;
        if (record->status != core::recording_status::complete)
            failures.push_back(fmt::format("the played match {} is {}, not {}", name, record->status,
                                           core::recording_status::complete));
        if (is_measured_status(*record))
            if (std::optional<std::string> failure = unmeasured(save, name, *record))
                failures.push_back(std::move(*failure));
    }
    if (finished != played)
        failures.push_back(fmt::format("{} matches were played, and {} have a record", played, finished));
    return failures;
}

std::vector<Broken> matches_without_length(const CheckedCut& checked) {
    std::vector<Broken> failures;
    const Path save = checked.in_profile(save_folder);
    for (const std::string& name : names_in(save))
        if (is_final_record(name))
            if (const std::optional<core::RecordingMeta> record = record_at(save / to_path(name));
                record && is_measured_status(*record))
                if (std::optional<std::string> failure = unmeasured(save, name, *record)) {
                    // A finished record measured a video that the cut may have cut short. An interrupted
                    // one was measured by the start on what the cut left, which no loss can explain.
                    const bool measured_before = record->status == core::recording_status::complete;
                    failures.push_back(
                        {std::move(*failure), measured_before && !record->file.empty()
                                                  ? lost_at(checked, save / to_path(record->file))
                                                  : std::vector<LostFile>{}});
                }
    return failures;
}

std::vector<std::string> wrong_removals(const Path& save, std::size_t removed, std::size_t left) {
    std::set<std::string> stems;
    for (const std::string& name : names_in(save))
        if (name.starts_with(core::stem_prefix) && name.ends_with(".mp4") &&
            !name.ends_with(".recording.mp4"))
            stems.insert(to_utf8(to_path(name).stem()));
    if (stems.size() == left)
        return {};
    // Too many left are named, for a cut may have taken back a removal that a refused flush did not make
    // durable; a removal too many names nothing, and nothing excuses it.
    std::vector<std::string> videos;
    for (const std::string& stem : stems)
        videos.push_back(stem + ".mp4");
    return {fmt::format("the clean-up left {} recordings{}, and the limit needed {} removed of {}",
                        stems.size(), stems.size() > left ? " (" + join(videos, ", ") + ")" : "", removed,
                        removed + left)};
}

std::vector<std::string> lost_settings(const Path& path, const json::Object& expected) {
    const Result<std::string> bytes = platform::read_file(path);
    const std::optional<json::Value> saved = bytes ? json::parse(*bytes).ok() : std::nullopt;
    if (!saved)
        return {fmt::format("{} does not read", to_utf8(path.filename()))};
    std::vector<std::string> failures;
    for (const auto& [key, value] : expected)
        if ((*saved)[key] != value)
            failures.push_back(fmt::format("{} lost the setting {}: {} instead of {}",
                                           to_utf8(path.filename()), key, json::to_compact((*saved)[key]),
                                           json::to_compact(value)));
    return failures;
}

} // namespace quorvine::test
