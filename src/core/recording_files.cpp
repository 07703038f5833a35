#include "core/recording_files.hpp"

#include "base/log.hpp"
#include "base/numbers.hpp"
#include "base/overloaded.hpp"
#include "base/text.hpp"
#include "mp4/torn_fragment.hpp"
#include "mp4/video_length.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <variant>

namespace quorvine::core {
namespace {

std::string stem_for(const DateTime& start) {
    const auto [year, month, day, hour, minute, second] = start.civil();
    return fmt::format("{}{:04}-{:02}-{:02}_{:02}-{:02}-{:02}", stem_prefix, year, month, day, hour, minute,
                       second);
}

bool is_stem_taken(const Path& folder, const std::string& stem) {
    const RecordingPaths paths = recording_paths_for_stem(folder, stem);
    return std::ranges::any_of(std::array{paths.recording_mp4, paths.final_mp4, paths.final_json,
                                          paths.recording_json, paths.pruning_journal},
                               platform::path_exists);
}

bool is_plain_file(const Path& path) {
    const Result<platform::FileInfo> info = platform::link_info(path);
    return info && info->is_file();
}

bool is_missing(const Path& path) {
    const Result<platform::FileInfo> info = platform::link_info(path);
    return !info && info.error().is_not_found();
}

std::vector<platform::DirectoryEntry> entries_of(const Path& folder) {
    return platform::list_directory(folder).value_or(std::vector<platform::DirectoryEntry>());
}

Path temporary_of(const Path& record) {
    return with_extension(record, "json.tmp");
}

Result<RecordingMeta> read_recording_meta(const Path& path) {
    return parse_recording_meta(TRY(platform::read_file(path)));
}

/// A record as the start finds it. Only one that reads and does not parse is known to be what a cut left of
/// it: one that cannot be read at all, or is no plain file, is left for a later start.
struct FoundRecord {
    enum class State { Missing, Garbled, Doubtful, Read } state;
    std::optional<RecordingMeta> record;
};

FoundRecord find_record(const Path& path) {
    using enum FoundRecord::State;
    if (is_missing(path))
        return {Missing};
    if (!is_plain_file(path))
        return {Doubtful};
    const Result<std::string> bytes = platform::read_file(path);
    if (!bytes)
        return {Doubtful};
    Result<RecordingMeta> record = parse_recording_meta(*bytes);
    return record ? FoundRecord{Read, std::move(*record)} : FoundRecord{Garbled};
}

enum class VideoAt { LiveName, FinalName, Neither, Doubtful };

/// The crash came before the video got its final name, or just after, or before the recorder made it.
VideoAt video_at(const RecordingPaths& paths) {
    if (is_plain_file(paths.recording_mp4) && is_missing(paths.final_mp4))
        return VideoAt::LiveName;
    if (is_plain_file(paths.final_mp4) && is_missing(paths.recording_mp4))
        return VideoAt::FinalName;
    return is_missing(paths.recording_mp4) && is_missing(paths.final_mp4) ? VideoAt::Neither
                                                                          : VideoAt::Doubtful;
}

/// The start that one of our names was made from, in the offset that this system's zone had then.
std::optional<DateTime> start_named_by(std::string_view stem) {
    const std::string_view text = strip_prefix(stem, stem_prefix).value_or("");
    if (text.size() < std::string_view("2025-03-14_21-05-09").size())
        return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t digits) {
        return parse_integer<int>(text.substr(at, digits)).value_or(-1);
    };
    return platform::from_local(
        {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)});
}

/// What a live record would have said, for one that a cut left unreadable: its name still tells when
/// the recording began, and the video how far it got. Only a name that we would have given it counts.
std::optional<RecordingMeta> record_from_name(std::string_view stem) {
    const std::optional<DateTime> start = start_named_by(stem);
    if (!start)
        return std::nullopt;
    RecordingMeta record{.file = std::string(stem) + ".mp4",
                         .status = std::string(recording_status::running),
                         .started_at = format_rfc3339(*start)};
    return recording_start_from_name(record, stem) ? std::optional(std::move(record)) : std::nullopt;
}

/// The record of a recording that was running, from its live record or, where that does not read, from
/// its name.
std::optional<RecordingMeta> running_record(const FoundRecord& live, std::string_view stem) {
    if (live.state == FoundRecord::State::Garbled)
        return record_from_name(stem);
    if (live.state != FoundRecord::State::Read || live.record->status != recording_status::running ||
        !recording_start_from_name(*live.record, stem))
        return std::nullopt;
    return live.record;
}

/// Moves a record that does not read out of the way under a name that no reader takes for a record, since
/// it may still hold what a person could use; it is never deleted.
Result<void> set_aside(const Path& record) {
    Path aside = with_suffix(record, ".unreadable");
    for (int counter = 2; platform::link_info(aside); ++counter)
        aside = with_suffix(record, fmt::format(".unreadable_{}", counter));
    TRY(platform::rename_durably(record, aside));
    return {};
}

/// What a start made of one stem. Only the last two are failures, and they are logged: the start tries
/// again next time.
namespace outcome {
/// No recording of ours was running under the stem, or another program is still writing it.
struct NothingToDo {};
/// A recording that had been closed, whose files a cut or a refused flush left half done, is finished.
struct Settled {};
/// A recording that was running is closed.
struct Closed {
    RecordingMeta record;
};
/// A file is not as we would have left it, and is left for a person to judge.
struct LeftDoubtful {
    std::string what;
};
/// Something failed on the way; the stem stays as it was, or nearer its end, for the next start.
struct TryAgain {
    std::string what;
    /// For the player, where the failure is one that the player may mend.
    std::optional<std::string> told;
};
} // namespace outcome

using StemOutcome = std::variant<outcome::NothingToDo, outcome::Settled, outcome::Closed,
                                 outcome::LeftDoubtful, outcome::TryAgain>;

/// Why a video could not be changed, in the player's words.
std::string cause_of(const Error& error) {
    switch (error.kind) {
    case ErrorKind::ReadOnly:
        return "読み取り専用になっている";
    case ErrorKind::PermissionDenied:
        return "書き込みが許可されていない（読み取り専用か、ほかのプログラムが開いている）";
    default:
        return error.message;
    }
}

outcome::TryAgain cannot_change(const Path& video, const Error& error) {
    return {fmt::format("{} cannot be changed: {}", to_utf8(video), error.message),
            fmt::format("前回の録画を閉じられない（{}）: {}。次の起動でもう一度試す", file_name_of(video),
                        cause_of(error))};
}

/// Another program's recorder, as two profiles that name one save folder run, holds this.
struct WrittenElsewhere {};

/// The video held open while a start repairs it. The recorder holds a lock on its video from its first
/// frame until the video's record is final, so a lock that cannot be taken means that another program is
/// writing the video still. The handle is opened to change the file, as the cut must: a video that can be
/// read but not changed waits, since a copy of its whole fragments would cost as much space again on a disk
/// whose state is in doubt, and the player, who is told, can make it writable or close what holds it.
using HeldVideo = std::variant<platform::File, WrittenElsewhere, outcome::TryAgain>;

HeldVideo hold_video(const Path& video) {
    Result<platform::File> file = platform::File::open(video, platform::OpenMode::Modify);
    if (!file)
        return cannot_change(video, file.error());
    const Result<bool> locked = file->try_lock();
    if (!locked)
        return cannot_change(video, locked.error());
    if (!*locked)
        return WrittenElsewhere{};
    return std::move(*file);
}

/// Cuts off a fragment torn by the crash, or damaged by a hole that a power cut left in the unflushed tail,
/// with all that follows it: most players refuse or miscount such a video. The held handle was opened
/// before the cut, so its flush is told of a write-back error since then even where the cut's own flush
/// was told first, and its answer says whether the cut is on the disk. Until it is, nothing may be written
/// that gives the length without the cut: a cut could keep the record beside the torn fragment.
std::optional<outcome::TryAgain> cut_damage(platform::File& held, const Path& video) {
    const Result<platform::FileInfo> before = held.info();
    if (!before)
        return cannot_change(video, before.error());
    if (const Result<void> cut = mp4::cut_torn_fragment(video); !cut)
        return cannot_change(video, cut.error());
    const Result<platform::FileInfo> after = held.info();
    if (!after)
        return cannot_change(video, after.error());
    if (after->size == before->size)
        return std::nullopt;
    // The disk's refusal is told to the player with the others of its folder.
    if (const Result<void> flushed = held.sync(); !flushed)
        return outcome::TryAgain{
            fmt::format("the cut of {} is not on the disk: {}", to_utf8(video), flushed.error().message)};
    return std::nullopt;
}

/// What a record says of a video's length, as the video holds it now.
void take_length(RecordingMeta& record, const Path& video) {
    if (const std::optional<mp4::VideoLength> length = mp4::read_video_length(video)) {
        record.duration_sec = length->seconds;
        record.frames = length->frames;
    }
}

/// Saves a record over an older one, and tells whether its name is on the disk too. A refused content keeps
/// the older record.
Result<platform::Durability> save_record(const Path& path, const RecordingMeta& record) {
    return platform::write_file_durably(path, temporary_of(path), recording_meta_json(record));
}

/// A cut between a recording's finished record and its live record's removal leaves both, as does a disk
/// that refused the flush of the finished record, of its name or of the video's last content. A readable
/// record that says the recording ended closes it: the video takes the name that the record gives it,
/// where the cut kept the record and not the video's rename, and is checked as an interrupted one is, since
/// a refused flush of its content may have left it torn; the live record goes only once the record, saved
/// again with what the video holds, is surely on the disk with its name, since until then a cut could take
/// the record and leave nothing that names the recording.
StemOutcome settle_closed_recording(const RecordingPaths& paths, std::string_view stem,
                                    RecordingMeta closed) {
    if (closed.status == recording_status::running)
        return outcome::LeftDoubtful{to_utf8(paths.final_json) + " says that the recording still runs"};
    const VideoAt video = video_at(paths);
    if (video == VideoAt::Doubtful)
        return outcome::LeftDoubtful{to_utf8(paths.final_mp4) + " has a video under both names"};
    const bool names_its_video = closed.file == std::string(stem) + ".mp4";
    std::optional<platform::File> held;
    if (video != VideoAt::Neither && (names_its_video || video == VideoAt::FinalName)) {
        HeldVideo found = hold_video(video == VideoAt::LiveName ? paths.recording_mp4 : paths.final_mp4);
        if (std::holds_alternative<WrittenElsewhere>(found))
            return outcome::NothingToDo{};
        if (auto* failed = std::get_if<outcome::TryAgain>(&found))
            return std::move(*failed);
        held.emplace(std::move(std::get<platform::File>(found)));
    }
    if (video == VideoAt::LiveName) {
        if (!names_its_video)
            return outcome::LeftDoubtful{to_utf8(paths.recording_mp4) + " is not the video of its record"};
        if (const Result<platform::Durability> published =
                platform::publish_file(paths.recording_mp4, paths.final_mp4);
            !published)
            return outcome::TryAgain{"the video cannot take its final name: " + published.error().message};
    }
    if (is_missing(paths.recording_json))
        return outcome::Settled{};
    if (held && !closed.file.empty()) {
        if (std::optional<outcome::TryAgain> failed = cut_damage(*held, paths.final_mp4))
            return std::move(*failed);
        take_length(closed, paths.final_mp4);
        if (const Result<platform::FileInfo> info = held->info())
            closed.media_stamp = media_stamp_of(*info);
    }
    // Whether the disk took the record's content when it was published is not known here, and a flush
    // asked for now would prove nothing: a disk that refused one may report the same lost pages as clean
    // to the next. A new save that reaches the disk does; a refused one keeps the record as it was.
    const Result<platform::Durability> saved = save_record(paths.final_json, closed);
    if (!saved)
        return outcome::TryAgain{"the closing record cannot be saved again: " + saved.error().message};
    if (*saved == platform::Durability::AtRisk)
        return outcome::TryAgain{"the closing record's name is not on the disk"};
    platform::remove_durably(paths.recording_json).ignore();
    return outcome::Settled{};
}

StemOutcome recover_recording(const Path& folder, std::string_view stem) {
    using enum FoundRecord::State;
    const RecordingPaths paths = recording_paths_for_stem(folder, stem);
    // A cut can take the live record's name while the growing video, or its closing record, kept theirs.
    const bool live_record_lost = is_missing(paths.recording_json);
    if (!live_record_lost && !is_plain_file(paths.recording_json))
        return outcome::LeftDoubtful{to_utf8(paths.recording_json) + " is not a plain file"};
    FoundRecord closed = find_record(paths.final_json);
    if (closed.state == Read)
        return settle_closed_recording(paths, stem, std::move(*closed.record));
    const VideoAt video = video_at(paths);
    if (live_record_lost && (video != VideoAt::LiveName || closed.state != Missing))
        return outcome::NothingToDo{};
    std::optional<RecordingMeta> record =
        live_record_lost ? record_from_name(stem) : running_record(find_record(paths.recording_json), stem);
    if (!record)
        return outcome::NothingToDo{};
    if (closed.state == Doubtful)
        return outcome::LeftDoubtful{to_utf8(paths.final_json) + " cannot be read"};
    if (video == VideoAt::Doubtful)
        return outcome::LeftDoubtful{to_utf8(paths.final_mp4) + " is no plain file, or has two names"};

    // The live record holds no length until the recording ends: the video alone knows how far it got.
    const Path& video_path = video == VideoAt::LiveName ? paths.recording_mp4 : paths.final_mp4;
    std::optional<platform::File> held;
    if (video != VideoAt::Neither) {
        HeldVideo found = hold_video(video_path);
        if (std::holds_alternative<WrittenElsewhere>(found))
            return outcome::NothingToDo{};
        if (auto* failed = std::get_if<outcome::TryAgain>(&found))
            return std::move(*failed);
        held.emplace(std::move(std::get<platform::File>(found)));
    }
    // What the cut left of the record that was closing the recording: the live record still tells of it.
    if (closed.state == Garbled)
        if (const Result<void> aside = set_aside(paths.final_json); !aside)
            return outcome::TryAgain{"the unreadable closing record cannot be set aside: " +
                                     aside.error().message};

    record->status = recording_status::interrupted;
    record->stop_reason = record->stop_reason.value_or("アプリが録画中に終了した");
    if (held) {
        if (std::optional<outcome::TryAgain> failed = cut_damage(*held, video_path))
            return std::move(*failed);
        take_length(*record, video_path);
    }
    if (const Result<void> finalized = finalize_recording_files(paths, *record); !finalized)
        return outcome::TryAgain{"the recording cannot be finalised: " + finalized.error().message};
    return outcome::Closed{std::move(*record)};
}

} // namespace

RecordingPaths recording_paths_for_stem(const Path& folder, std::string_view stem) {
    const Path base = folder / to_path(stem);
    return {with_suffix(base, ".recording.mp4"), with_suffix(base, live_record_suffix),
            with_suffix(base, ".mp4"), with_suffix(base, ".json"), with_suffix(base, pruning_suffix)};
}

RecordingPaths new_recording_paths(const Path& folder, const DateTime& now) {
    std::string stem = stem_for(now);
    for (std::uint64_t counter = 2; is_stem_taken(folder, stem); ++counter)
        stem = fmt::format("{}_{}", stem_for(now), counter);
    return recording_paths_for_stem(folder, stem);
}

std::optional<DateTime> recording_start_from_name(const RecordingMeta& record, std::string_view stem) {
    const std::optional<DateTime> start = parse_rfc3339(record.started_at);
    if (record.version != 1 || strip_suffix(record.file, ".mp4") != stem || !start)
        return std::nullopt;
    const std::string expected = stem_for(*start);
    if (stem == expected)
        return start;
    const std::string_view digits = strip_prefix(stem, expected + "_").value_or("");
    const std::uint32_t counter = parse_integer<std::uint32_t>(digits).value_or(0);
    return counter >= 2 && digits == std::to_string(counter) ? start : std::nullopt;
}

std::optional<MediaStamp> media_stamp_of(const platform::FileInfo& video) {
    std::uint64_t created_ns = 0;
    if (__builtin_mul_overflow(video.created.unix_seconds, 1'000'000'000, &created_ns) ||
        __builtin_add_overflow(created_ns, video.created.nanoseconds, &created_ns))
        return std::nullopt;
    return MediaStamp{created_ns, video.size};
}

Result<void> write_recording_meta(const Path& path, const RecordingMeta& record,
                                  platform::RefusedContent refused) {
    return platform::write_file_atomically(path, temporary_of(path), recording_meta_json(record),
                                           platform::OpenMode::Replace, refused);
}

Result<void> finalize_recording_files(const RecordingPaths& paths, RecordingMeta& record,
                                      WrittenVideo written) {
    // Only a video that is known to be missing may be recorded as missing. After any other failure the
    // live record stays, and the next start tries again. The video reaches the disk before its final
    // name does, and both before the record that calls it finished: after a power cut no record points
    // at a video that was lost with the page cache. A flush that the disk refused while the video was
    // written is not undone by this one, which may find those lost pages clean.
    bool video_content_taken = true;
    platform::Durability video_name = platform::Durability::Durable;
    if (!is_missing(paths.recording_mp4)) {
        const Result<void> flushed =
            written.handle ? written.handle->sync() : platform::sync_file(paths.recording_mp4);
        video_content_taken = flushed && !written.flush_refused;
        video_name = TRY(platform::rename_durably(paths.recording_mp4, paths.final_mp4));
    }
    const Result<platform::FileInfo> video = platform::link_info(paths.final_mp4);
    if (!video && !video.error().is_not_found())
        return fail(video.error());
    if (video && video->is_file())
        record.media_stamp = media_stamp_of(*video);
    else
        record.file.clear();

    // The final record is the first under its name, and is published whatever its flushes answered, so that
    // the recording is finished in the library rather than left for the next start to close as 中断. The
    // live record goes once the disk took the video's content and name and the record's content and name.
    // Until then it is what recovers the recording should a cut take any of them. A refused name is asked
    // again once with its folder's flush, and the record with a new save. The video's content is not: a
    // disk that refused its flush may have dropped those pages and report them clean to the next, so only
    // the next start, which checks the video as it checks an interrupted one, can tell what it holds. Where
    // anything stays refused, the live record stays for that start, which removes it after a save of the
    // record that reaches the disk.
    platform::Durability record_durability = TRY(platform::publish_atomically(
        paths.final_json, temporary_of(paths.final_json), recording_meta_json(record)));
    if (video_name == platform::Durability::AtRisk && platform::sync_folder(paths.final_mp4.parent_path()))
        video_name = platform::Durability::Durable;
    if (record_durability == platform::Durability::AtRisk)
        record_durability = save_record(paths.final_json, record).value_or(platform::Durability::AtRisk);
    if (video_content_taken && video_name == platform::Durability::Durable &&
        record_durability == platform::Durability::Durable)
        platform::remove_durably(paths.recording_json).ignore();
    return {};
}

std::vector<RecordingMeta> recover_interrupted_recordings(const Path& folder,
                                                          std::vector<std::string>& warnings) {
    std::set<std::string> stems;
    for (const platform::DirectoryEntry& entry : entries_of(folder))
        if (const std::optional<std::string_view> stem = strip_suffix(entry.name, live_record_suffix))
            stems.emplace(*stem);
        else if (const std::optional<std::string_view> video = strip_suffix(entry.name, ".recording.mp4"))
            stems.emplace(*video);

    std::vector<RecordingMeta> recovered;
    for (const std::string& stem : stems) {
        StemOutcome found = recover_recording(folder, stem);
        match(
            found, [](outcome::NothingToDo) {}, [](outcome::Settled) {},
            [&](outcome::Closed& closed) { recovered.push_back(std::move(closed.record)); },
            [&](const outcome::LeftDoubtful& left) {
                log_line("recovery of {} left for a person: {}", stem, left.what);
            },
            [&](outcome::TryAgain& failed) {
                log_line("recovery of {} waits for the next start: {}", stem, failed.what);
                if (failed.told)
                    warnings.push_back(std::move(*failed.told));
            });
    }
    return recovered;
}

std::vector<RecordingMeta> recover_interrupted_recordings(const Path& folder) {
    std::vector<std::string> warnings;
    return recover_interrupted_recordings(folder, warnings);
}

std::vector<RecordingMeta> load_recent_recordings(const Path& folder, std::size_t limit) {
    std::vector<RecordingMeta> records;
    for (const auto& [name, kind] : entries_of(folder)) {
        if (!name.starts_with(stem_prefix) || !name.ends_with(".json") ||
            name.ends_with(live_record_suffix) || name.ends_with(pruning_suffix))
            continue;
        if (Result<RecordingMeta> record = read_recording_meta(folder / to_path(name)))
            records.push_back(std::move(*record));
    }
    std::ranges::stable_sort(records, std::greater(), &RecordingMeta::started_at);
    records.resize(std::min(records.size(), limit));
    return records;
}

} // namespace quorvine::core
