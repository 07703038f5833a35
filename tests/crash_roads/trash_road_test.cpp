#include "base/numbers.hpp"
#include "base/text.hpp"
#include "community/samples.hpp"
#include "core/recording_files.hpp"
#include "core/recording_settings.hpp"
#include "crash/linux/crash_mount.hpp"
#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"
#include "painted_match/linux/painted_recording.hpp"
#include "painted_match/painted_match.hpp"
#include "platform/files.hpp"
#include "stage/stage.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;
using standin::crash::OperationKind;

constexpr std::string_view save_folder = "home/Videos/quorvine";
constexpr std::string_view trash_folder = "local/Trash";
/// The stand-in service's user whom the stage signs in.
constexpr std::string_view user_id = "user-1";

struct SortedRecordings {
    std::unique_ptr<CrashMount> crash;
    std::unique_ptr<standin::ScratchFolder> certificate = std::make_unique<standin::ScratchFolder>();
    RoadLog road;
    /// The ids of the recordings that the filter keeps, and of those that it moves to the trash.
    std::vector<std::string> kept;
    std::vector<std::string> discarded;
};

/// Every mode but deathmatch, and the custom games that the log cannot tell from it.
std::vector<core::MatchMode> wanted_modes() {
    std::vector<core::MatchMode> modes;
    for (auto mode = core::MatchMode::Competitive; mode != core::MatchMode::Other;
         mode = static_cast<core::MatchMode>(static_cast<int>(mode) + 1))
        if (mode != core::MatchMode::Deathmatch)
            modes.push_back(mode);
    return modes;
}

/// What the recorder writes for a recording that began while `user_id` was signed in.
void capture_as_user(const Path& record, std::optional<std::string> game_mode = std::nullopt) {
    core::RecordingMeta meta =
        standin::or_throw(core::parse_recording_meta(standin::or_throw(platform::read_file(record))));
    meta.captured_by = core::CapturedByUser{std::string(user_id)};
    if (game_mode)
        meta.match.mode = std::move(game_mode);
    standin::or_throw(core::write_recording_meta(record, meta));
}

/// A deathmatch that the player recorded while signed in, which the service does not know.
std::string paint_deathmatch(const Path& save_dir, std::int64_t started_at) {
    const painter::Script script = painter::short_match();
    const standin::Match match =
        standin::painted_match(script, standin::sample_player(),
                               standin::uuid_from(fmt::format("deathmatch {}", started_at)), started_at);
    const std::string id = standin::or_throw(
        standin::write_painted_recording(save_dir, script, match, {.width = 640, .height = 360, .fps = 4}));
    capture_as_user(save_dir / with_suffix(to_path(id), ".json"), "DeathmatchGameMode");
    return id;
}

std::vector<std::string> stems_in(const Path& folder) {
    std::vector<std::string> stems;
    for (const platform::DirectoryEntry& entry :
         platform::list_directory(folder).value_or(std::vector<platform::DirectoryEntry>{}))
        if (const auto stem = strip_suffix(entry.name, ".json");
            stem && entry.name.starts_with(core::stem_prefix))
            stems.emplace_back(*stem);
    return stems;
}

/// Whether the first pass over the library, which imports and sorts the recordings, has measured them.
bool is_measured(const json::Value& desktop) {
    return desktop["recording"]["storage"]["used_bytes"].as_double().has_value();
}

/// Whether the filter may leave the deathmatches where they are: on a disk that fails every flush of a kind
/// the trash's note can never be durable before its move, and a move put off keeps them whole, which
/// `lost_halves` accepts.
bool may_put_off_moves(const FlushFaults& faults) {
    return !faults.refuses_one() &&
           (faults.kind == FlushFaults::Kind::FoldersFail || faults.kind == FlushFaults::Kind::FilesFail);
}

/// Two painted recordings of known matches that the signed-in user made, which the filter keeps once their
/// match data says that they were competitive and unrated, and two deathmatches of hers, whose video and
/// record it moves to the trash.
SortedRecordings sort_recordings(const FlushFaults& faults) {
    SortedRecordings played{.crash = std::make_unique<CrashMount>(faults)};
    CrashMount& crash = *played.crash;
    const auto before_app = [&](const standin::Profile& profile) {
        played.kept = stems_in(profile.save_dir());
        for (const std::string& id : played.kept)
            capture_as_user(profile.save_dir() / with_suffix(to_path(id), ".json"));
        // Later than the painted recordings of earlier matches, as the last recordings are.
        const std::int64_t now = platform::utc_now().unix_seconds;
        for (const std::int64_t ago : {1800, 900})
            played.discarded.push_back(paint_deathmatch(profile.save_dir(), now - ago));
        core::RecordingSettings settings = core::default_recording_settings();
        settings.modes = wanted_modes();
        profile.write_config({{"recording", json::to_value(settings)}});
        // The filter has been on since an earlier start, before any of these recordings began.
        const Path library = profile.folder.path() / "local/quorvine/library";
        standin::or_throw(platform::create_folders(library));
        standin::or_throw(
            platform::write_file(library / "mode-filter-since.json", R"("2020-01-01T00:00:00Z")"));
        crash.barrier();
    };
    // On a disk that refuses every file's flush nothing that a verification saves is taken: the kept
    // recordings stay unverified for a later pass once the library has measured them, and the dashboard
    // says why. On one that refuses them from the N-th on, what was saved before stands, and the rest waits
    // so.
    const bool refused = refuses_every_file_flush(faults);
    const bool refused_later = refuses_later_file_flushes(faults);
    std::function<bool(const json::Value&, const json::Value&, std::string_view)> settled;
    if (refused)
        settled = [](const json::Value& desktop, const json::Value&, std::string_view) {
            return is_measured(desktop);
        };
    else if (refused_later)
        settled = [](const json::Value& desktop, const json::Value& matches, std::string_view errors) {
            return are_verified_or_put_off(desktop, matches, errors, 2);
        };
    std::optional<standin::Stage> stage(std::in_place, standin::StageOptions{.matches = 4,
                                                                             .signed_in = true,
                                                                             .recordings = 2,
                                                                             .recordings_settled = settled,
                                                                             .profile_parent = crash.mount(),
                                                                             .before_app = before_app});
    const Path save_dir = stage->profile().save_dir();
    const Path trash = stage->profile().folder.path() / to_path(trash_folder) / "files";
    if (!eventually([&] {
            stage->pump();
            return std::ranges::none_of(played.discarded, [&](const std::string& id) {
                return platform::path_exists(save_dir / with_suffix(to_path(id), ".json")) ||
                       !platform::path_exists(trash / with_suffix(to_path(id), ".json"));
            });
        }) &&
        !may_put_off_moves(faults))
        throw std::runtime_error("the deathmatches never reached the trash");
    crash.mark("sorted");
    std::vector<std::string> untold;
    if (refused && !eventually([&] {
            return tells_of_refused_save(desktop_at(stage->dashboard()).value_or(json::Value()));
        }))
        untold.push_back("the dashboard never told the player that the disk refused the saves: " +
                         json::to_compact(desktop_at(stage->dashboard()).value_or(json::Value())));
    const Path certificate = *played.certificate / "ca.pem";
    std::filesystem::copy_file(stage->service_config().ca_file, certificate);
    played.road = {.mount_point = crash.mount(),
                   .profile = file_name_of(stage->profile().folder.path()),
                   .environment = stage->profile().environment,
                   .app_arguments = stage->profile()
                                        .app_command("quorvine-dev", {"--no-window", "--community-url",
                                                                      stage->service_config().base_url,
                                                                      "--ca-file", to_utf8(certificate)})
                                        .arguments,
                   .is_started = is_measured};
    played.road.run_failures = std::move(untold);
    if (const std::optional<json::Value> desktop = desktop_at(stage->dashboard()))
        keep_warnings(played.road, *desktop);
    take_log(played.road, crash);
    stage.reset();
    crash.unmount();
    if (refused_later)
        std::ranges::move(refused_json_saves(played.road), std::back_inserter(played.road.run_failures));
    return played;
}

/// The video's frames, when FFmpeg reads it to its end without an error and finds a packet.
std::optional<std::int64_t> played_frames(const Path& video) {
    const std::optional<Playback> playback = play(video);
    return playback && playback->frames != 0 ? std::optional(playback->frames) : std::nullopt;
}

/// A recording's video and record, wherever they are, and whether they are whole.
struct Place {
    Path video;
    Path record;
};

std::optional<Broken> whole(const CheckedCut& checked, const std::string& id, const Place& place) {
    const Result<std::string> bytes = platform::read_file(place.record);
    const std::optional<core::RecordingMeta> record =
        bytes ? core::parse_recording_meta(*bytes).ok() : std::nullopt;
    if (!record || record->status != core::recording_status::complete)
        return Broken{
            fmt::format("the record of {} at {} is not a finished record", id, to_utf8(place.record)),
            lost_at(checked, place.record)};
    const std::optional<std::int64_t> frames = played_frames(place.video);
    if (frames != record->frames)
        return Broken{fmt::format("the video of {} at {} plays {} of its {} frames", id, to_utf8(place.video),
                                  frames.value_or(0), record->frames),
                      lost_at(checked, place.video)};
    return std::nullopt;
}

/// Whether `name` in the trash's files is what the trash calls `original` there: its own name or a
/// numbered one.
bool is_trashed_name(std::string_view name, const Path& original) {
    const std::string stem = to_utf8(original.stem());
    const std::string extension = to_utf8(original.extension());
    return name == stem + extension ||
           (name.starts_with(stem + ".") && name.ends_with(extension) &&
            parse_integer<unsigned>(
                name.substr(stem.size() + 1, name.size() - stem.size() - 1 - extension.size())));
}

/// Where one file of a discarded recording went in the trash: under its own name or a numbered one, with a
/// note that names where it came from.
std::optional<Path> in_trash(const Path& trash, const Path& original) {
    const std::string stem = to_utf8(original.stem());
    const std::string extension = to_utf8(original.extension());
    for (const platform::DirectoryEntry& entry :
         platform::list_directory(trash / "files").value_or(std::vector<platform::DirectoryEntry>{})) {
        if (!is_trashed_name(entry.name, original))
            continue;
        const Result<std::string> note = platform::read_file(trash / "info" / (entry.name + ".trashinfo"));
        if (note && contains(*note, "[Trash Info]\n") &&
            contains(*note, fmt::format("/{}{}\n", stem, extension)) && contains(*note, "\nDeletionDate="))
            return trash / "files" / entry.name;
    }
    return std::nullopt;
}

/// Whether the cut falls while the file named `name` is being moved to another folder: it has been renamed,
/// and the two folders have not both been flushed since. The move is a change in each folder, and until both
/// are flushed a state may keep the new name alone, which leaves the file in both folders. It never loses
/// the old name alone unless the old folder was flushed first, which leaves the file in neither: that is a
/// move that flushed its folders the wrong way round.
bool is_in_transit(const CheckedCut& checked, std::string_view name) {
    const std::vector<Operation>& log = checked.road.log;
    for (std::size_t index = checked.cut; index-- > checked.road.first_cut;) {
        const Operation& rename = log[index];
        if (rename.kind != OperationKind::Rename || rename.name != name || rename.folder == rename.to_folder)
            continue;
        const auto flushed = [&](std::uint64_t folder) {
            return std::ranges::any_of(log.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                       log.begin() + static_cast<std::ptrdiff_t>(checked.cut),
                                       [&](const Operation& operation) {
                                           return operation.kind == OperationKind::FlushFolder &&
                                                  operation.folder == folder &&
                                                  standin::crash::makes_durable(operation);
                                       });
        };
        return !flushed(rename.folder) || !flushed(rename.to_folder);
    }
    return false;
}

/// Whether the trash's files hold the file under a name of its own, note or none.
bool is_in_trash_files(const Path& trash, const Path& original) {
    return std::ranges::any_of(
        platform::list_directory(trash / "files").value_or(std::vector<platform::DirectoryEntry>{}),
        [&](const platform::DirectoryEntry& entry) { return is_trashed_name(entry.name, original); });
}

/// What a cut may have lost of a discarded file that is not where it should be: its name in the save folder
/// or in the trash, where the programs saw it, or the note that makes it a file in the trash. Under one
/// refused flush the note is not among them: the trash asks again for a flush that failed, and the disk
/// takes it.
std::vector<LostFile> lost_places(const CheckedCut& checked, const Path& original) {
    const auto names_of = [&](const Path& file) {
        std::vector<LostFile> lost = lost_at(checked, file);
        std::erase_if(lost, [](const LostFile& each) { return each.part != LostFile::Part::Name; });
        return lost;
    };
    std::vector<LostFile> lost = names_of(original);
    const Path trash = checked.in_profile(trash_folder);
    const std::string seen_files = checked.seen_path(fmt::format("{}/files/", trash_folder));
    for (const CutState::Entry& entry : checked.seen.entries())
        if (entry.path.starts_with(seen_files) &&
            is_trashed_name(std::string_view(entry.path).substr(seen_files.size()), original)) {
            const std::string name = entry.path.substr(seen_files.size());
            std::ranges::move(names_of(trash / "files" / to_path(name)), std::back_inserter(lost));
            if (checked.road.faults.only == 0)
                std::ranges::move(lost_at(checked, trash / "info" / to_path(name + ".trashinfo")),
                                  std::back_inserter(lost));
        }
    return lost;
}

/// A kept recording is whole in the save folder. A discarded one is whole there, or its files are in the
/// trash with their notes: the video goes first, so its record is never in the trash while it is not.
std::vector<Broken> lost_halves(const CheckedCut& checked, const std::vector<std::string>& kept,
                                const std::vector<std::string>& discarded) {
    std::vector<Broken> failures;
    const Path save = checked.in_profile(save_folder);
    const Path trash = checked.in_profile(trash_folder);
    const auto at = [&](const std::string& id, std::string_view extension) {
        return save / with_suffix(to_path(id), extension);
    };
    for (const std::string& id : kept)
        if (std::optional<Broken> failure = whole(checked, id, {at(id, ".mp4"), at(id, ".json")}))
            failures.push_back(std::move(*failure));
    for (const std::string& id : discarded) {
        const Path video = at(id, ".mp4");
        const Path record = at(id, ".json");
        const std::optional<Path> trashed_video = in_trash(trash, video);
        const std::optional<Path> trashed_record = in_trash(trash, record);
        const bool saved_video = platform::path_exists(video);
        const bool saved_record = platform::path_exists(record);
        const std::optional<Path> found_video = saved_video ? std::optional(video) : trashed_video;
        const std::optional<Path> found_record = saved_record ? std::optional(record) : trashed_record;
        if (is_in_transit(checked, file_name_of(video)) || is_in_transit(checked, file_name_of(record))) {
            if (!found_video || !found_record) {
                // In the trash without its note, the note is what the cut lost; with the trash's folder, its
                // name, which a refused flush of the folder above may have left off the disk. Under neither
                // name beside a trash that is there, the move flushed its old folder ahead of its new one,
                // which no refusal excuses.
                const Path& lost = found_video ? record : video;
                const bool unnoted = is_in_trash_files(trash, lost);
                std::vector<LostFile> folder = lost_at(checked, trash / "files");
                std::erase_if(folder, [](const LostFile& each) { return each.part != LostFile::Part::Name; });
                failures.push_back({fmt::format("the discarded {} lost its {} during its move to the trash{}",
                                                id, found_video ? "record" : "video",
                                                unnoted          ? ", which is in the trash without its note"
                                                : folder.empty() ? " under both names"
                                                                 : " with the trash's folder"),
                                    unnoted ? lost_places(checked, lost) : folder});
            } else if (std::optional<Broken> failure = whole(checked, id, {*found_video, *found_record}))
                failures.push_back(std::move(*failure));
            continue;
        }
        if (saved_video == trashed_video.has_value() || saved_record == trashed_record.has_value()) {
            std::vector<LostFile> lost;
            if (saved_video == trashed_video.has_value())
                lost = lost_places(checked, video);
            if (saved_record == trashed_record.has_value())
                std::ranges::move(lost_places(checked, record), std::back_inserter(lost));
            failures.push_back({fmt::format("the discarded {} has its video {} and its record {}", id,
                                            saved_video     ? "saved"
                                            : trashed_video ? "in the trash"
                                                            : "nowhere",
                                            saved_record     ? "saved"
                                            : trashed_record ? "in the trash"
                                                             : "nowhere"),
                                lost});
            continue;
        }
        if (saved_video && !saved_record)
            failures.push_back(
                {fmt::format("the discarded {} has its record in the trash before its video", id),
                 lost_places(checked, video)});
        else if (std::optional<Broken> failure = whole(checked, id, {*found_video, *found_record}))
            failures.push_back(std::move(*failure));
    }
    return failures;
}

/// One run of the road through a mount that refuses `faults`, checked with its cuts.
RoadLog sort_and_check(const FlushFaults& faults) {
    const SortedRecordings played = sort_recordings(faults);
    EXPECT_EQ(played.kept.size(), 2U);
    // The flushes of the folders that a move went between too: a cut between the two is where the order
    // of the flushes shows.
    std::set<std::uint64_t> moved_between;
    for (const Operation& operation : played.road.log)
        if (operation.kind == OperationKind::Rename && operation.folder != operation.to_folder)
            moved_between.insert({operation.folder, operation.to_folder});
    const auto is_dangerous = [&](const Operation& operation) {
        return operation.kind == OperationKind::Rename || operation.kind == OperationKind::CreateFolder ||
               (operation.kind == OperationKind::CreateFile && operation.name.ends_with(".trashinfo")) ||
               (operation.kind == OperationKind::FlushFolder && moved_between.contains(operation.folder));
    };
    // A cut between the moves of a discarded recording's two files leaves its record in the save folder
    // naming a video in the trash, which the next signed-in pass moves after it; the pairs are checked
    // above instead.
    expect_road_holds(
        "trash", played.road, is_dangerous,
        {[&](const CheckedCut& checked) { return lost_halves(checked, played.kept, played.discarded); },
         unreadable_json});
    return played.road;
}

/// The flushes that the short sample refuses alone. The trash's flush of the last move's new name: the old
/// folder's flush must then wait, or a cut keeps the removal alone and loses the file under both names.
std::optional<std::size_t> last_move_flush(const std::vector<Operation>& log) {
    for (std::size_t moved = log.size(); moved-- > 0;)
        if (log[moved].kind == OperationKind::Rename && log[moved].folder != log[moved].to_folder) {
            for (std::size_t index = moved + 1; index < log.size(); ++index)
                if (log[index].kind == OperationKind::FlushFolder &&
                    log[index].folder == log[moved].to_folder)
                    return index;
            return std::nullopt;
        }
    return std::nullopt;
}

/// And the first flush of the last note, which the trash asks for again, so that the recording's last file
/// never reaches the trash without its note.
std::optional<std::size_t> last_note_flush(const std::vector<Operation>& log) {
    for (std::size_t created = log.size(); created-- > 0;)
        if (log[created].kind == OperationKind::CreateFile && log[created].name.ends_with(".trashinfo")) {
            for (std::size_t index = created + 1; index < log.size(); ++index)
                if (log[index].kind == OperationKind::Flush && log[index].node == log[created].node)
                    return index;
            return std::nullopt;
        }
    return std::nullopt;
}

/// And the flush of the trash after it made "info" there: the trash asks for it again and waits for it, for
/// a note in a folder whose name is not on the disk would leave its file in the trash without it, which the
/// first move into the trash shows.
std::optional<std::size_t> info_name_flush(const std::vector<Operation>& log) {
    for (std::size_t made = 0; made < log.size(); ++made)
        if (log[made].kind == OperationKind::CreateFolder && log[made].name == "info") {
            for (std::size_t index = made + 1; index < log.size(); ++index)
                if (log[index].kind == OperationKind::FlushFolder && log[index].folder == log[made].folder)
                    return index;
            return std::nullopt;
        }
    return std::nullopt;
}

TEST(CrashRoads, Trash) {
    expect_road_holds_under_faults("trash", sort_and_check,
                                   {{FlushFaults::Kind::FoldersFail, last_move_flush},
                                    {FlushFaults::Kind::FoldersFail, info_name_flush},
                                    {FlushFaults::Kind::FilesFail, last_note_flush}});
}

} // namespace
} // namespace quorvine::test
