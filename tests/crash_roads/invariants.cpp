#include "crash_roads/invariants.hpp"

#include "base/digest.hpp"
#include "base/guarded.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "crash_roads/fault_modes.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

#include <filesystem>
#include <functional>
#include <map>

namespace quorvine::test {
namespace {

using standin::crash::OperationKind;
constexpr std::string_view save_folder = "home/Videos/quorvine";

bool is_final_record(std::string_view name) {
    return name.starts_with(core::stem_prefix) && name.ends_with(".json") &&
           !name.ends_with(".recording.json") && !name.ends_with(".pruning.json");
}

std::optional<core::RecordingMeta> record_at(const Path& path) {
    const Result<std::string> bytes = platform::read_file(path);
    return bytes ? core::parse_recording_meta(*bytes).ok() : std::nullopt;
}

/// Where the save that gave `name` its final name renamed it, before the cut.
std::optional<std::size_t> final_rename(const CheckedCut& checked, std::string_view name) {
    for (std::size_t index = checked.cut; index-- > 0;) {
        const Operation& operation = checked.road.log[index];
        if (operation.kind == OperationKind::Rename && operation.to_name == name)
            return index;
    }
    return std::nullopt;
}

std::vector<std::string> names_in(const Path& folder) {
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry :
         platform::list_directory(folder).value_or(std::vector<platform::DirectoryEntry>{}))
        names.push_back(entry.name);
    return names;
}

/// What FFmpeg read of a video: nothing when it could not read it at all, else its count and length, and
/// what it complained of.
struct Probe {
    std::optional<Playback> playback;
    std::string complaints;
};

Probe ffprobe(const Path& video) {
    const platform::RunOutcome counted =
        platform::run_command({.program = "ffprobe",
                               .arguments = {"-v", "error", "-select_streams", "v:0", "-count_packets",
                                             "-show_entries", "stream=nb_read_packets:format=duration", "-of",
                                             "default=noprint_wrappers=1", to_utf8(video)}})
            .value_or(platform::RunOutcome{});
    if (!counted.succeeded())
        return {};
    // A video without a packet has no count nor length: FFmpeg says "N/A" for both.
    Playback playback;
    for (const std::string_view line : split_lines(counted.output)) {
        if (const auto packets = strip_prefix(line, "nb_read_packets="))
            playback.frames = *packets == "N/A" ? 0 : parse_integer<std::int64_t>(*packets).value_or(-1);
        else if (const auto duration = strip_prefix(line, "duration="))
            playback.seconds = *duration == "N/A" ? 0 : parse_double(*duration).value_or(-1);
    }
    return {playback, std::string(trim(counted.errors))};
}

/// FFmpeg's answers, by the digest of the bytes that it read. Most cut states of a road hold the same few
/// videos, and the same bytes always get the same answer, so each video is read once in a test run rather
/// than once in every state and by every check that looks at it.
Guarded<std::map<std::string, Probe>>& probes() {
    static Guarded<std::map<std::string, Probe>> answers;
    return answers;
}

/// What FFmpeg reads of `bytes`, asked of the file that `written` gives, which holds them, where no earlier
/// video held the same.
Probe probe_bytes(std::string_view bytes, const std::function<Path()>& written) {
    const std::string digest = sha256(bytes);
    if (const auto answers = probes().lock(); answers->contains(digest))
        return answers->at(digest);
    // Two checks may ask of the same bytes at once: both get the same answer.
    const Probe probe = ffprobe(written());
    probes().lock()->insert_or_assign(digest, probe);
    return probe;
}

/// What FFmpeg reads of a video that holds `bytes`, wherever it is.
Probe read_bytes(std::string_view bytes) {
    std::optional<standin::ScratchFolder> scratch;
    return probe_bytes(bytes, [&] {
        scratch.emplace();
        return scratch->write("seen.mp4", bytes);
    });
}

/// The seconds of the growing video that the application saw at the cut, which may end inside a fragment
/// that the muxer was writing: what comes before it counts.
std::optional<double> seen_seconds(const CheckedCut& checked, std::string_view video) {
    const std::optional<std::string> bytes = checked.seen.contents(checked.seen_path(video));
    if (!bytes)
        return std::nullopt;
    const Probe probe = read_bytes(*bytes);
    return probe.playback ? std::optional(probe.playback->seconds) : std::nullopt;
}

std::optional<json::Value> parsed(const std::optional<std::string>& bytes) {
    return bytes ? json::parse(*bytes).ok() : std::nullopt;
}

/// The save before the one that renamed a file into place at `renamed`, to the same name.
std::optional<std::size_t> earlier_save(const std::vector<Operation>& log, std::size_t renamed,
                                        std::size_t first_cut) {
    for (std::size_t index = renamed; index-- > first_cut;)
        if (log[index].kind == OperationKind::Rename && log[index].to_folder == log[renamed].to_folder &&
            log[index].to_name == log[renamed].to_name)
            return index;
    return std::nullopt;
}

/// What one saved file holds after the start, beside what the saves before the cut wrote.
std::optional<Broken> torn_save(const CheckedCut& checked, const CutState::Entry& entry) {
    const std::vector<Operation>& log = checked.road.log;
    std::optional<std::size_t> renamed;
    for (std::size_t index = checked.road.first_cut; index < checked.cut; ++index)
        if (log[index].kind == OperationKind::Rename && log[index].node == entry.node)
            renamed = index;
    const std::optional<json::Value> now =
        parsed(platform::read_file(checked.state / to_path(entry.path)).ok());
    const std::optional<json::Value> newer = parsed(checked.seen.contents(entry.path));
    if (now && *now == newer)
        return std::nullopt;
    if (!renamed)
        return Broken{fmt::format("{} changed before any save", entry.path)};
    if (save_returned(checked, *renamed))
        return Broken{fmt::format("{} lost a save that had returned", entry.path),
                      lost_at(checked, entry.path)};
    // Before its first save the file may not be there at all. A save whose flush the disk refused may be lost
    // with the ones after it.
    for (std::optional<std::size_t> save = renamed; save;) {
        if (now == parsed(CutState::build(log, *save, CutMode::Everything).contents(entry.path)))
            return std::nullopt;
        save = earlier_save(log, *save, checked.road.first_cut);
        if (save && !is_lost_to_refused_flush(log, *save, checked.cut))
            break;
    }
    return Broken{
        fmt::format("{} is neither what the last save wrote nor what the one before it wrote", entry.path),
        lost_at(checked, entry.path)};
}

/// The live record of a recording whose video has its final name.
std::string live_of_final(std::string_view video) {
    return std::string(strip_suffix(video, ".mp4").value_or("")) + std::string(core::live_record_suffix);
}

/// Whether the start put off closing the recording of `stem`, as one on a disk that refuses every file's
/// flush does where the cut of a torn video cannot reach the disk: it left the live record as the cut did,
/// no closing record, and the video under one of its names, for a later start to close. Nothing is lost by
/// that, as long as the video still holds what the rule of the last seconds asks.
std::optional<std::string> video_of_put_off_close(const CheckedCut& checked, std::string_view stem) {
    const Path save = checked.in_profile(save_folder);
    const std::optional<core::RecordingMeta> live =
        record_at(save / to_path(fmt::format("{}{}", stem, core::live_record_suffix)));
    if (!refuses_every_file_flush(start_faults(checked.road)) || !live ||
        live->status != core::recording_status::running ||
        platform::link_info(save / to_path(fmt::format("{}.json", stem))))
        return std::nullopt;
    const std::string growing = fmt::format("{}.recording.mp4", stem);
    const std::string finished = fmt::format("{}.mp4", stem);
    const bool grows = platform::is_file(save / to_path(growing));
    if (grows == platform::is_file(save / to_path(finished)))
        return std::nullopt;
    return grows ? growing : finished;
}

} // namespace

std::optional<Playback> read_video(const Path& video, std::string* complaints) {
    const Result<std::string> bytes = platform::read_file(video);
    const Probe probe = bytes ? probe_bytes(*bytes, [&] { return video; }) : ffprobe(video);
    if (complaints)
        *complaints = probe.complaints;
    return probe.playback;
}

std::optional<Playback> play(const Path& video) {
    std::string complaints;
    const std::optional<Playback> playback = read_video(video, &complaints);
    return complaints.empty() ? playback : std::nullopt;
}

std::vector<Broken> torn_saves(const CheckedCut& checked, std::string_view name) {
    std::vector<Broken> failures;
    for (const CutState::Entry& entry : checked.seen.entries())
        if (entry.path.starts_with(checked.road.profile + "/") && file_name_of(to_path(entry.path)) == name)
            if (std::optional<Broken> failure = torn_save(checked, entry))
                failures.push_back(std::move(*failure));
    return failures;
}

/// What a file that does not parse lost: its content, or its name to an older file. One that the programs
/// had removed, whose removal the cut took back, lost the content of what it held then.
std::vector<LostFile> unreadable_lost(const CheckedCut& checked, const Path& file) {
    std::vector<LostFile> lost = lost_at(checked, file);
    if (lost.size() == 1 && lost.front().part == LostFile::Part::Name)
        lost.push_back({lost.front().path, LostFile::Part::Content});
    return lost;
}

std::vector<Broken> unreadable_json(const CheckedCut& checked) {
    std::vector<Broken> failures;
    const Path profile = checked.state / checked.road.profile;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(profile, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        const Result<std::string> bytes = platform::read_file(entry.path());
        if (!bytes || !json::parse(*bytes))
            failures.push_back({fmt::format("unreadable after the start: {}",
                                            to_utf8(entry.path().lexically_relative(profile))),
                                unreadable_lost(checked, entry.path())});
    }
    return failures;
}

std::vector<Broken> lost_recordings(const CheckedCut& checked) {
    std::vector<Broken> failures;
    const Path save = checked.in_profile(save_folder);
    const std::string seen_save = checked.seen_path(save_folder);
    const auto lost = [&](std::string_view name) { return lost_at(checked, save / to_path(name)); };

    for (const standin::crash::CutState::Entry& entry : checked.seen.entries()) {
        if (!entry.path.starts_with(seen_save + "/"))
            continue;
        const std::string name = entry.path.substr(seen_save.size() + 1);
        const std::optional<std::string> bytes = checked.seen.contents(entry.path);
        const std::optional<core::RecordingMeta> seen =
            bytes ? core::parse_recording_meta(*bytes).ok() : std::nullopt;
        if (!seen || name.find('/') != std::string::npos)
            continue;

        if (is_final_record(name) && seen->status == core::recording_status::complete) {
            const std::optional<std::size_t> renamed = final_rename(checked, name);
            if (!renamed || !save_returned(checked, *renamed))
                continue;
            const std::optional<core::RecordingMeta> kept = record_at(save / to_path(name));
            if (!kept || kept->status != core::recording_status::complete) {
                failures.push_back({fmt::format("the finished record {} is lost", name), lost(name)});
                continue;
            }
            const std::optional<Playback> playback = play(save / to_path(kept->file));
            if (!playback)
                failures.push_back(
                    {fmt::format("the finished video {} does not play", kept->file), lost(kept->file)});
            else if (playback->frames != kept->frames)
                failures.push_back({fmt::format("the finished video {} plays {} of its {} frames", kept->file,
                                                playback->frames, kept->frames),
                                    lost(kept->file)});
        } else if (name.ends_with(core::live_record_suffix) &&
                   seen->status == core::recording_status::running) {
            const std::string stem(strip_suffix(name, core::live_record_suffix).value_or(name));
            // Until the live record's save has returned, the recording may not have begun for the disk. The
            // thread that saved it sits idle until the recording ends; the recorder, which starts once the
            // save returned, shows the return by its first write to the growing video, which the engine made
            // and locked before the save.
            const std::optional<std::size_t> renamed = final_rename(checked, name);
            const std::string growing = stem + ".recording.mp4";
            std::optional<std::uint64_t> growing_node;
            for (std::size_t at = 0; at < checked.cut; ++at)
                if (const Operation& operation = checked.road.log[at];
                    operation.kind == OperationKind::CreateFile && operation.name == growing)
                    growing_node = operation.node;
            if (!renamed || !save_returned(checked, *renamed, [&](const Operation& operation) {
                    return (operation.kind == OperationKind::CreateFile && operation.name == growing) ||
                           (operation.kind == OperationKind::Write && operation.node == growing_node);
                }))
                continue;
            const std::optional<core::RecordingMeta> closed = record_at(save / to_path(stem + ".json"));
            // A second cut during the start may come before it removed a live record that the first cut
            // left beside the record that closed it.
            const bool closed_twice = checked.cut_again && closed;
            const FlushFaults met = start_faults(checked.road);
            const bool resave_refused = refuses_every_file_flush(met) ||
                                        (met.kind == FlushFaults::Kind::FoldersFail && met.only == 0);
            if (closed && closed->status == core::recording_status::complete) {
                // The cut came between the finished record and the live record's removal: the start removes
                // the live record, and the recording is whole. A start on a disk that refuses every file's
                // flush, or every folder's, cannot save the record anew with its name, and keeps the live
                // record that recovers the recording should a later cut take the record.
                if (platform::path_exists(save / to_path(name)) && !closed_twice && !resave_refused)
                    failures.push_back(
                        {fmt::format("the live record {} was left beside its finished record", name)});
                const std::optional<Playback> playback = play(save / to_path(closed->file));
                if (!playback || playback->frames != closed->frames)
                    failures.push_back(
                        {fmt::format("the finished video {} does not play to its end", closed->file),
                         lost(closed->file)});
                continue;
            }
            // The start leaves the live record beside a record that does not read, which a refused flush
            // of that record's content may explain; beside none, nothing does, unless it put off the close
            // for a cut that could not reach the disk. Beside the record that it closed the recording
            // with, on a disk that refuses that record's flushes, it must.
            const std::optional<std::string> put_off =
                closed ? std::nullopt : video_of_put_off_close(checked, stem);
            if (platform::path_exists(save / to_path(name)) && !closed_twice && !put_off &&
                !(resave_refused && closed && closed->status == core::recording_status::interrupted)) {
                const bool unreadable = !closed && platform::path_exists(save / to_path(stem + ".json"));
                failures.push_back(
                    {fmt::format("the live record {} was not closed at the start beside {}.json", name, stem),
                     unreadable ? std::vector<LostFile>{{checked.seen_path(
                                                             fmt::format("{}/{}.json", save_folder, stem)),
                                                         LostFile::Part::Content}}
                                : std::vector<LostFile>{}});
                continue;
            }
            std::string video = stem + ".recording.mp4";
            std::optional<double> seconds = seen_seconds(checked, fmt::format("{}/{}", save_folder, video));
            if (!seconds) {
                video = stem + ".mp4";
                seconds = seen_seconds(checked, fmt::format("{}/{}", save_folder, video));
            }
            if (!closed && !put_off) {
                failures.push_back({fmt::format("the running recording {} left no record", stem)});
                continue;
            }
            if (closed && closed->status != core::recording_status::interrupted)
                failures.push_back(
                    {fmt::format("the running recording {} was closed as {}", stem, closed->status)});
            // What FFmpeg reads of the kept video, whatever it complains of: a video that does not play
            // cleanly is the other checks' business, and has not lost the seconds that it still holds.
            const std::string kept_video = put_off ? *put_off : closed->file;
            const std::optional<Playback> playback =
                kept_video.empty() ? std::nullopt : read_video(save / to_path(kept_video), nullptr);
            const double kept = playback ? playback->seconds : 0;
            // What the video held at the cut, whose flush a refusal may have cost, or its name, where the
            // cut left the start no video under either name.
            if (seconds && *seconds - kept > lost_seconds_limit) {
                const std::string seen_video = checked.seen_path(fmt::format("{}/{}", save_folder, video));
                std::vector<LostFile> lost{{seen_video, LostFile::Part::Content}};
                const auto left_to_start = [&](const std::string& file) {
                    return checked.started_on.find(
                               checked.started_on_path(fmt::format("{}/{}", save_folder, file))) != nullptr;
                };
                if (!left_to_start(stem + ".recording.mp4") && !left_to_start(stem + ".mp4"))
                    lost.push_back({seen_video, LostFile::Part::Name});
                failures.push_back(
                    {fmt::format("the running recording {} kept {:.1f} of the {:.1f} seconds of {}", stem,
                                 kept, *seconds, video),
                     std::move(lost)});
            }
        }
    }

    std::ranges::move(unpaired_files(checked), std::back_inserter(failures));
    std::ranges::move(unreadable_closing_records(checked), std::back_inserter(failures));
    return failures;
}

std::vector<Broken> unreadable_closing_records(const CheckedCut& checked) {
    std::vector<Broken> failures;
    const Path save = checked.in_profile(save_folder);
    const std::vector<std::string> names = names_in(save);
    const auto has = [&](const std::string& name) { return std::ranges::find(names, name) != names.end(); };
    for (const std::string& name : names) {
        const std::string closed = std::string(strip_suffix(name, ".mp4").value_or("")) + ".json";
        if (!name.starts_with(core::stem_prefix) || !name.ends_with(".mp4") ||
            name.ends_with(".recording.mp4") || !has(closed) || has(live_of_final(name)) ||
            record_at(save / to_path(closed)))
            continue;
        // A closing record whose content a cut took still has its live record beside it: the live record goes
        // only once the disk took that content. Only the live record's own lost name explains one that is
        // gone.
        std::vector<LostFile> lost;
        for (LostFile& file : lost_at(checked, save / to_path(live_of_final(name))))
            if (file.part == LostFile::Part::Name)
                lost.push_back(std::move(file));
        failures.push_back(
            {fmt::format("the video {} has a record {} that does not read, and no live record", name, closed),
             std::move(lost)});
    }
    return failures;
}

std::vector<Broken> unpaired_files(const CheckedCut& checked) {
    std::vector<Broken> failures;
    const Path save = checked.in_profile(save_folder);
    const std::vector<std::string> names = names_in(save);
    const auto has = [&](const std::string& name) { return std::ranges::find(names, name) != names.end(); };
    // The names that would pair them again: the one that is there, whose removal or move away a cut may
    // have taken back, and the missing one, whose arrival it may have taken.
    const auto names_lost = [&](const std::string& present, const std::string& missing) {
        std::vector<LostFile> lost;
        for (const std::string& name : {present, missing})
            for (LostFile& file : lost_at(checked, save / to_path(name)))
                if (file.part == LostFile::Part::Name)
                    lost.push_back(std::move(file));
        return lost;
    };
    for (const std::string& name : names) {
        const std::string live =
            std::string(strip_suffix(name, ".recording.mp4").value_or("")) + ".recording.json";
        const std::string closed = std::string(strip_suffix(name, ".mp4").value_or("")) + ".json";
        if (name.ends_with(".recording.mp4") && !has(live))
            failures.push_back(
                {fmt::format("the video {} has no record {}", name, live), names_lost(name, live)});
        else if (name.starts_with(core::stem_prefix) && name.ends_with(".mp4") &&
                 !name.ends_with(".recording.mp4") && !has(closed) &&
                 !video_of_put_off_close(checked, strip_suffix(name, ".mp4").value_or(""))) {
            // Nor a live record that the start could close: one beside it that does not read lost its
            // content, and one that is not there, its name.
            std::vector<LostFile> lost = names_lost(name, closed);
            if (has(live_of_final(name)))
                lost.push_back({to_utf8((save / live_of_final(name)).lexically_relative(checked.state)),
                                LostFile::Part::Content});
            else
                for (LostFile& file : lost_at(checked, save / to_path(live_of_final(name))))
                    if (file.part == LostFile::Part::Name)
                        lost.push_back(std::move(file));
            failures.push_back({fmt::format("the video {} has no record {}{}", name, closed,
                                            has(live_of_final(name)) ? " beside " + live_of_final(name) : ""),
                                std::move(lost)});
        } else if (is_final_record(name))
            if (const std::optional<core::RecordingMeta> record = record_at(save / to_path(name));
                record && !record->file.empty() && !has(record->file))
                failures.push_back(
                    {fmt::format("the record {} names the missing video {}", name, record->file),
                     names_lost(name, record->file)});
    }
    return failures;
}

} // namespace quorvine::test
