#include "core/recording_recovery.hpp"

#include "base/log.hpp"
#include "base/numbers.hpp"
#include "base/overloaded.hpp"
#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "mp4/torn_fragment.hpp"
#include "mp4/video_length.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"

#include <set>
#include <variant>

namespace quorvine::core {
namespace {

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
/// No recording of ours was running under the stem, or another program is still writing it, or an empty
/// video that no record names was removed.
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
    /// For the player, who is the person that may judge it.
    std::string told;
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
        return "書き込みが許可されていない（読み取り専用か、権限がない）";
    case ErrorKind::InUse:
        return "ほかのプログラムが開いている";
    default:
        return error.message;
    }
}

outcome::TryAgain cannot_change(const Path& video, const Error& error) {
    return {fmt::format("{} cannot be changed: {}", to_utf8(video), error.message),
            fmt::format("前回の録画を閉じられない（{}）: {}。次の起動でもう一度試す", file_name_of(video),
                        cause_of(error))};
}

/// Why the save folder took no new name, in the player's words.
std::string folder_cause_of(const Error& error) {
    switch (error.kind) {
    case ErrorKind::ReadOnly:
        return "保存先のフォルダーが読み取り専用になっている";
    case ErrorKind::PermissionDenied:
        return "保存先のフォルダーに書き込みが許可されていない";
    // The video or a record is held by another program, which the folder's rights have nothing to do with.
    case ErrorKind::InUse:
        return "ほかのプログラムが録画のファイルを開いている";
    default:
        return error.message;
    }
}

/// A failure to name a file of the recording in the save folder, told by the name that the player finds it
/// under now.
outcome::TryAgain cannot_name(const RecordingPaths& paths, std::string what, const Error& error) {
    const Path& shown = !is_missing(paths.recording_mp4) ? paths.recording_mp4
                        : is_missing(paths.final_mp4)    ? paths.final_json
                                                         : paths.final_mp4;
    return {fmt::format("{}: {}", what, error.message),
            fmt::format("前回の録画を閉じられない（{}）: {}。次の起動でもう一度試す", file_name_of(shown),
                        folder_cause_of(error))};
}

outcome::LeftDoubtful left_doubtful(const Path& file, std::string_view what, std::string_view cause) {
    return {fmt::format("{} {}", to_utf8(file), what),
            fmt::format("前回の録画を閉じられない（{}）: {}。手を付けずに残した", file_name_of(file), cause)};
}

/// Another program's recorder, as two profiles that name one save folder run, holds this.
struct WrittenElsewhere {};

/// The video held open while a start repairs it. The recorder holds a lock on its video from its first
/// frame until the video's record is final, so a lock that cannot be taken means that another program is
/// writing the video still. The lock is asked through a handle that needs no right to write, before the video
/// is opened to be changed: an encoder's handle that lets others only read its file would refuse the second,
/// and the start would tell of a video that cannot be changed where another program is simply writing it.
/// The second handle changes the file, as the cut must: a video that can be read but not changed waits,
/// since a copy of its whole fragments would cost as much space again on a disk whose state is in doubt,
/// and the player, who is told, can make it writable or close what holds it.
struct HeldVideo {
    platform::File lock;
    platform::File file;
};

using FoundVideo = std::variant<HeldVideo, WrittenElsewhere, outcome::TryAgain>;

FoundVideo open_held_video(const Path& video) {
    Result<platform::File> reader = platform::File::open(video);
    if (!reader)
        return cannot_change(video, reader.error());
    // Any answer but that of a lock that another holds is told: a start that took every failure for
    // another writer would leave the recording without a word at every start.
    const Result<bool> locked = reader->try_lock();
    if (!locked)
        return cannot_change(video, locked.error());
    if (!*locked)
        return WrittenElsewhere{};
    Result<platform::File> file = platform::File::open(video, platform::OpenMode::Modify);
    if (!file)
        return cannot_change(video, file.error());
    return HeldVideo{std::move(*reader), std::move(*file)};
}

/// Holds the video in `held`, or gives what the start makes of the stem where it cannot be held: nothing
/// while another program writes it, and another try at the next start where it cannot be changed.
std::optional<StemOutcome> hold_video(const Path& video, std::optional<HeldVideo>& held) {
    FoundVideo found = open_held_video(video);
    if (std::holds_alternative<WrittenElsewhere>(found))
        return outcome::NothingToDo{};
    if (auto* failed = std::get_if<outcome::TryAgain>(&found))
        return std::move(*failed);
    held.emplace(std::move(std::get<HeldVideo>(found)));
    return std::nullopt;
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

/// Whether the video holds no byte, as the engine makes it before the live record's first save.
bool is_empty(const platform::File& video) {
    const Result<platform::FileInfo> info = video.info();
    return info && info->size == 0;
}

/// A cut between the growing video's making and its live record's first save, or another instance's start
/// just then, leaves an empty video under the live name and no record. It holds nothing to close: a record
/// of an interrupted recording of no frames would only show the player an empty match. A start that is
/// making one holds its lock, and `hold_video` has left that alone.
StemOutcome remove_empty_video(const Path& video) {
    if (const Result<platform::Durability> removed = platform::remove_durably(video); !removed)
        return outcome::TryAgain{
            fmt::format("the empty video {} cannot be removed: {}", to_utf8(video), removed.error().message)};
    return outcome::NothingToDo{};
}

/// What a record says of a video's length, as the video holds it now.
void take_length(RecordingMeta& record, const Path& video) {
    if (const std::optional<mp4::VideoLength> length = mp4::read_video_length(video)) {
        record.duration_sec = length->seconds;
        record.frames = length->frames;
    }
}

/// A start of another instance, as two profiles that name one save folder run, can close a recording that is
/// only starting as interrupted, with no video, before the recorder has made its video; should the recording
/// then be killed, its video stays under the live name of the record's own stem. Such a record is the
/// recording's, since the name that its start gives is the video's.
bool awaits_its_video(const RecordingMeta& closed, std::string_view stem) {
    RecordingMeta named = closed;
    named.file = std::string(stem) + ".mp4";
    return closed.file.empty() && closed.status == recording_status::interrupted &&
           recording_start_from_name(named, stem).has_value();
}

/// A cut between a recording's finished record and its live record's removal leaves both, as does a disk
/// that refused the flush of the finished record, of its name or of the video's last content. A readable
/// record that says the recording ended closes it: the video takes the name that the record gives it,
/// where the cut kept the record and not the video's rename, and is checked as an interrupted one is, since
/// a refused flush of its content may have left it torn; the live record goes only once the video that this
/// start named and the record, saved again with what the video holds, are surely on the disk with their
/// names, since until then a cut could take either and leave nothing that names the recording.
StemOutcome settle_closed_recording(const RecordingPaths& paths, std::string_view stem,
                                    RecordingMeta closed) {
    if (closed.status == recording_status::running)
        return left_doubtful(paths.final_json, "says that the recording still runs",
                             "記録が録画中のままになっている");
    const VideoAt video = video_at(paths);
    if (video == VideoAt::Doubtful)
        return left_doubtful(paths.final_mp4, "has a video under both names",
                             "録画中の名前と完了後の名前の両方に映像がある");
    const bool takes_its_video = video == VideoAt::LiveName && awaits_its_video(closed, stem);
    if (takes_its_video)
        closed.file = std::string(stem) + ".mp4";
    const bool names_its_video = closed.file == std::string(stem) + ".mp4";
    std::optional<HeldVideo> held;
    if (video != VideoAt::Neither && (names_its_video || video == VideoAt::FinalName))
        if (std::optional<StemOutcome> unheld =
                hold_video(video == VideoAt::LiveName ? paths.recording_mp4 : paths.final_mp4, held))
            return std::move(*unheld);
    // A refused flush of the video's content is not asked again: the disk may report the pages that it
    // dropped as clean to the next, and only a later start's check of the video tells what it holds.
    bool video_on_disk = true;
    if (video == VideoAt::LiveName) {
        if (!names_its_video)
            return left_doubtful(paths.recording_mp4, "is not the video of its record",
                                 "記録が指す映像ではない");
        const Result<platform::Durability> published =
            platform::publish_file(paths.recording_mp4, paths.final_mp4);
        if (!published)
            return cannot_name(paths, "the video cannot take its final name", published.error());
        video_on_disk = *published == platform::Durability::Durable;
    }
    const bool has_live_record = !is_missing(paths.recording_json);
    if (!has_live_record && !takes_its_video)
        return outcome::Settled{};
    if (held && !closed.file.empty()) {
        if (std::optional<outcome::TryAgain> failed = cut_damage(held->file, paths.final_mp4))
            return std::move(*failed);
        take_length(closed, paths.final_mp4);
        if (const Result<platform::FileInfo> info = held->file.info())
            closed.media_stamp = media_stamp_of(*info);
    }
    // Whether the disk took the record's content when it was published is not known here, and a flush
    // asked for now would prove nothing: a disk that refused one may report the same lost pages as clean
    // to the next. A new save that reaches the disk does; a refused one keeps the record as it was.
    const Result<platform::Durability> saved = save_record(paths.final_json, closed);
    if (!saved)
        return cannot_name(paths, "the closing record cannot be saved again", saved.error());
    if (*saved == platform::Durability::AtRisk)
        return outcome::TryAgain{"the closing record's name is not on the disk"};
    if (has_live_record) {
        if (!video_on_disk)
            return outcome::TryAgain{"the video's content or name is not surely on the disk"};
        platform::remove_durably(paths.recording_json).ignore();
    }
    return takes_its_video ? StemOutcome(outcome::Closed{std::move(closed)}) : outcome::Settled{};
}

StemOutcome recover_recording(const Path& folder, std::string_view stem) {
    using enum FoundRecord::State;
    const RecordingPaths paths = recording_paths_for_stem(folder, stem);
    // A cut can take the live record's name while the growing video, or its closing record, kept theirs.
    const bool live_record_lost = is_missing(paths.recording_json);
    if (!live_record_lost && !is_plain_file(paths.recording_json))
        return left_doubtful(paths.recording_json, "is not a plain file", "ふつうのファイルではない");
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
        return left_doubtful(paths.final_json, "cannot be read", "ふつうのファイルではないか、読めない");
    if (video == VideoAt::Doubtful)
        return left_doubtful(paths.final_mp4, "is no plain file, or has two names",
                             "映像がふつうのファイルではないか、録画中の名前と完了後の名前の両方にある");

    // The live record holds no length until the recording ends: the video alone knows how far it got.
    const Path& video_path = video == VideoAt::LiveName ? paths.recording_mp4 : paths.final_mp4;
    std::optional<HeldVideo> held;
    if (video != VideoAt::Neither)
        if (std::optional<StemOutcome> unheld = hold_video(video_path, held))
            return std::move(*unheld);
    if (live_record_lost && held && is_empty(held->file))
        return remove_empty_video(paths.recording_mp4);
    // What the cut left of the record that was closing the recording: the live record still tells of it.
    if (closed.state == Garbled)
        if (const Result<void> aside = set_aside(paths.final_json); !aside)
            return cannot_name(paths, "the unreadable closing record cannot be set aside", aside.error());

    record->status = recording_status::interrupted;
    record->stop_reason = record->stop_reason.value_or("アプリが録画中に終了した");
    if (held) {
        if (std::optional<outcome::TryAgain> failed = cut_damage(held->file, video_path))
            return std::move(*failed);
        take_length(*record, video_path);
    }
    if (const Result<void> finalized = finalize_recording_files(paths, *record); !finalized)
        return cannot_name(paths, "the recording cannot be finalised", finalized.error());
    return outcome::Closed{std::move(*record)};
}

} // namespace

std::vector<RecordingMeta> recover_interrupted_recordings(const Path& folder,
                                                          std::vector<std::string>& warnings) {
    std::set<std::string> stems;
    for (const platform::DirectoryEntry& entry :
         platform::list_directory(folder).value_or(std::vector<platform::DirectoryEntry>()))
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
            [&](outcome::LeftDoubtful& left) {
                log_line("recovery of {} left for a person: {}", stem, left.what);
                warnings.push_back(std::move(left.told));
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

} // namespace quorvine::core
