#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "crash/hand_made_log.hpp"
#include "crash/linux/crash_mount.hpp"
#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"
#include "crash_roads/outcome_invariants.hpp"
#include "library/accounts/attribution_files.hpp"
#include "library/layout.hpp"
#include "library/matches/match_records.hpp"
#include "platform/files.hpp"
#include "support/dashboard_client.hpp"
#include "json/json.hpp"

#include <set>

#include <unistd.h>

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;
using standin::crash::OperationKind;

constexpr std::uint64_t limit_gb = 5;
/// The limit by the start on a cut state, which the player has raised to keep one more recording: a
/// recording that the cut brought back then stays, and shows what its removal had already taken from it.
constexpr std::uint64_t start_limit_gb = 7;
constexpr std::uint64_t video_bytes = 2ULL << 30;
/// Whose attributions name the recordings.
constexpr std::string_view user_id = "user-1";

struct PrunedStorage {
    std::unique_ptr<CrashMount> crash;
    RoadLog road;
    /// The recordings, oldest first.
    std::vector<std::string> stems;
};

/// The recordings that the limit needs removed, and those that it keeps.
constexpr std::size_t needs_removed = 2;
constexpr std::size_t keeps = 2;

bool has_journal(const Path& save) {
    const auto entries = platform::list_directory(save);
    return !entries || std::ranges::any_of(*entries, [](const platform::DirectoryEntry& entry) {
        return entry.name.ends_with(core::pruning_suffix);
    });
}

/// Whether the storage panel's figure, once a pass over the library has measured it, is within `gb`.
std::function<bool(const json::Value&)> is_within(std::uint64_t gb) {
    return [gb](const json::Value& desktop) {
        const std::optional<double> used = desktop["recording"]["storage"]["used_bytes"].as_double();
        return used && *used <= static_cast<double>(gb * 1'000'000'000);
    };
}

library::Library library_in(const Path& profile) {
    return library::new_library(profile / "local/quorvine/library", std::make_shared<auth::AccountScope>());
}

/// Sets the storage limit of the settings below `profile`.
void set_limit(const Path& profile, std::uint64_t gb) {
    const Path config = profile / "roaming/quorvine/config.json";
    json::Value settings = standin::or_throw(json::parse(standin::or_throw(platform::read_file(config))));
    settings.as_object()->insert_or_assign("storage_limit_gb", gb);
    standin::or_throw(platform::write_file(config, json::to_pretty(settings)));
}

/// Whether every removal waits for a later pass, keeping its journal and the references that it has still
/// to purge: when every file's flush is refused the attributions cannot be saved without a removed
/// recording, and when every folder's flush fails with EIO no video's removal reaches the disk, which the
/// references wait for.
bool keeps_removals_for_later(const FlushFaults& faults) {
    return refuses_later_file_flushes(faults) ||
           (faults.kind == FlushFaults::Kind::FoldersFail && refuses_every_flush(faults));
}

/// Whether the dashboard tells why the removals wait: the refused saves, or the removal that the disk
/// would not flush, in the storage panel's problem.
bool tells_of_kept_removals(const FlushFaults& faults, const json::Value& desktop) {
    if (refuses_later_file_flushes(faults))
        return tells_of_refused_save(desktop);
    return contains(desktop["recording"]["storage"]["cleanup_problem"].as_string().value_or(""),
                    "録画の削除をディスクへ書き出せないため、付随情報の整理を次回に回します");
}

/// The attributions, which a removal that waits for a later pass leaves as they were.
std::string attributions_path(const library::Library& library, const Path& below) {
    return to_utf8(library::community_user_dir(library, user_id).dir.lexically_relative(below) /
                   "attributions.json");
}

/// While the removals wait for a later pass: each removal's journal has its video gone and keeps the
/// references that it has still to purge, its match record and its attribution.
std::vector<std::string> kept_references(const library::Library& library, const Path& save,
                                         const std::vector<std::string>& stems) {
    std::vector<std::string> failures;
    const records::AttributionFile attributions =
        library::load_attribution_file(library::community_user_dir(library, user_id));
    for (const std::string& stem : stems) {
        const core::RecordingPaths paths = core::recording_paths_for_stem(save, stem);
        if (!platform::path_exists(paths.pruning_journal))
            continue;
        if (platform::path_exists(paths.final_mp4))
            failures.push_back(fmt::format("the journal of {} is left beside its video", stem));
        if (!platform::path_exists(library::match_record_path(library, stem)))
            failures.push_back(fmt::format("the journal of {} is left without its match record", stem));
        if (!attributions.entries.contains(stem))
            failures.push_back(fmt::format("the journal of {} is left without its attribution", stem));
    }
    return failures;
}

/// Four finished recordings of 2 GiB each, holes all through, each with its match record and its
/// attribution, under a limit of 5 GB: the clean-up has to remove the two oldest.
PrunedStorage prune_storage(const FlushFaults& faults) {
    PrunedStorage played{.crash = std::make_unique<CrashMount>(faults)};
    CrashMount& crash = *played.crash;
    std::optional<Profile> profile(std::in_place, crash.mount());
    profile->write_config({{"storage_limit_gb", limit_gb}});
    const library::Library library = library_in(profile->folder.path());
    const library::CommunityUserDir user = library::community_user_dir(library, user_id);
    records::AttributionFile attributions;
    for (std::int64_t hour = 0; hour < 4; ++hour) {
        const DateTime start{1'767'261'600 + hour * 3600, 0, 0};
        const core::RecordingPaths paths = core::new_recording_paths(profile->save_dir(), start);
        standin::or_throw(platform::create_folders(profile->save_dir()));
        standin::or_throw(platform::write_file(paths.recording_mp4, ""));
        if (::truncate(paths.recording_mp4.c_str(), video_bytes) != 0)
            throw std::runtime_error("cannot make a video with holes");
        core::RecordingMeta record{.file = file_name_of(paths.final_mp4),
                                   .status = std::string(core::recording_status::complete),
                                   .started_at = format_rfc3339(start),
                                   .duration_sec = 1800,
                                   .captured_by = core::CapturedLoggedOut{},
                                   .match = {.mode = "BombGameMode"},
                                   .stop_reason = "試合終了",
                                   .frames = 27000};
        standin::or_throw(core::finalize_recording_files(paths, record));
        const std::string stem(strip_suffix(file_name_of(paths.final_mp4), ".mp4").value_or(""));
        played.stems.push_back(stem);
        standin::or_throw(library::write_match_record(
            library, stem, {.source = "public", .recording_path = to_utf8(paths.final_mp4)}));
        attributions.entries[stem] = {.recording_id = stem};
    }
    standin::or_throw(platform::create_folders(user.dir));
    standin::or_throw(library::save_attribution_file(user, attributions));
    const std::vector<std::string> flags{"--no-window", "--worker-ms", "300"};
    played.road = {.mount_point = crash.mount(),
                   .profile = file_name_of(profile->folder.path()),
                   .environment = profile->environment,
                   .app_arguments = profile->app_command("quorvine-dev", flags).arguments,
                   .is_started = is_within(start_limit_gb),
                   .before_start = [](const Path& profile) { set_limit(profile, start_limit_gb); },
                   .is_left_over = [](std::string_view path) { return path.ends_with(core::pruning_suffix); },
                   .is_recovery_step =
                       [](const Operation& operation) {
                           return (operation.kind == OperationKind::Rename ||
                                   operation.kind == OperationKind::Unlink) &&
                                  operation.name.starts_with(core::stem_prefix);
                       }};
    crash.barrier();
    // On a disk that refuses every file's flush, or every folder's with EIO, the removals free the space,
    // but their references cannot go yet: each removal keeps its journal and the references that it has
    // still to purge, for a later pass, and the storage panel says why.
    const bool refused = keeps_removals_for_later(faults);
    {
        RunningApp app(*profile, flags);
        const DashboardClient dashboard(app);
        json::Value desktop;
        if (!eventually([&] {
                desktop = dashboard.get("/api/desktop");
                return is_within(limit_gb)(desktop) && (refused ? tells_of_kept_removals(faults, desktop)
                                                                : !has_journal(profile->save_dir()));
            }))
            played.road.run_failures.push_back(fmt::format("the clean-up never got within the limit{}: ",
                                                           refused ? " with the kept removals told" : "") +
                                               json::to_compact(desktop["recording"]["storage"]) +
                                               app.errors());
        keep_warnings(played.road, desktop);
        if (app.quit() != 0)
            throw std::runtime_error("the application did not quit: " + app.errors());
        crash.mark(app_ended_mark);
    }
    take_log(played.road, crash);
    std::ranges::move(wrong_removals(profile->save_dir(), needs_removed, keeps),
                      std::back_inserter(played.road.run_failures));
    if (refused) {
        if (refuses_later_file_flushes(faults))
            std::ranges::move(refused_json_saves(played.road), std::back_inserter(played.road.run_failures));
        const std::string attributions = attributions_path(library, crash.mount());
        const Path save = profile->save_dir();
        // On a disk that refuses every file's flush from the N-th on, a removal whose saves all came before
        // it finishes: its journal, its match record and its attribution are gone, and the rest wait.
        const bool may_finish = !refuses_every_flush(faults);
        std::set<std::string> finished;
        for (std::size_t index = 0; index < played.stems.size(); ++index) {
            const std::string& stem = played.stems[index];
            const core::RecordingPaths paths = core::recording_paths_for_stem(save, stem);
            const bool journal = platform::path_exists(paths.pruning_journal);
            if (journal == (index < needs_removed))
                continue;
            if (index < needs_removed && may_finish &&
                !platform::path_exists(library::match_record_path(library, stem))) {
                finished.insert(stem);
                continue;
            }
            played.road.run_failures.push_back(
                fmt::format("{} {} a removal's journal", stem, index < needs_removed ? "lacks" : "has"));
        }
        if (finished.empty()) {
            if (CutState::build(played.road.log, played.road.log.size(), CutMode::Everything)
                    .contents(attributions) !=
                CutState::build(played.road.log, played.road.first_cut, CutMode::Everything)
                    .contents(attributions))
                played.road.run_failures.push_back(fmt::format(
                    "{} is not as it was, although every removal waits for a later pass", attributions));
        } else {
            std::set<std::string> left;
            for (const auto& [id, entry] :
                 library::load_attribution_file(library::community_user_dir(library, user_id)).entries)
                left.insert(id);
            std::set<std::string> expected;
            for (const std::string& stem : played.stems)
                if (!finished.contains(stem))
                    expected.insert(stem);
            if (left != expected)
                played.road.run_failures.push_back(
                    fmt::format("{} holds the attributions of {} rather than of {}", attributions,
                                join(std::vector(left.begin(), left.end()), ", "),
                                join(std::vector(expected.begin(), expected.end()), ", ")));
        }
        std::ranges::move(kept_references(library_in(profile->folder.path()), save, played.stems),
                          std::back_inserter(played.road.run_failures));
    }
    profile.reset();
    crash.unmount();
    return played;
}

/// What a start leaves of a removal that a cut broke off: it is finished or undone (on a disk that refuses
/// every file's flush, or every folder's with EIO, left for a later pass as `kept_references` says), and the
/// newest recording, which no clean-up under this limit removes, is whole.
std::vector<Broken> broken_removals(const CheckedCut& checked, const std::vector<std::string>& stems) {
    std::vector<Broken> failures;
    const Path save = checked.in_profile("home/Videos/quorvine");
    // The start meets the disk's refusals as the run did: a removal is left for a later pass with the
    // references that it has still to purge, and the attributions stay as they were.
    if (keeps_removals_for_later(checked.road.faults)) {
        const library::Library library = library_in(checked.state / checked.road.profile);
        for (std::string& failure : kept_references(library, save, stems))
            failures.push_back({std::move(failure)});
        // As the cut left them: a save that the disk took before its refusals began may be taken back by
        // the cut, and the start cannot save them anew.
        const std::string attributions = attributions_path(library, checked.state);
        if (platform::read_file(checked.state / to_path(attributions)).ok() !=
            checked.started_on.contents(checked.started_on_root + attributions))
            failures.push_back({fmt::format("{} is not as it was, although every removal waits for a "
                                            "later pass",
                                            attributions)});
    } else if (has_journal(save)) {
        // A removal that a file it must rewrite keeps from finishing says which file: one that a refused
        // flush left empty may be excused.
        Broken left{"a removal's journal is left after the start"};
        for (Broken& unreadable : unreadable_json(checked)) {
            left.what += "; " + unreadable.what;
            std::ranges::move(unreadable.lost, std::back_inserter(left.lost));
        }
        failures.push_back(std::move(left));
    }
    std::vector<std::string> videos;
    for (const platform::DirectoryEntry& entry :
         platform::list_directory(save).value_or(std::vector<platform::DirectoryEntry>{}))
        if (entry.name.ends_with(".mp4"))
            videos.push_back(entry.name);
    std::ranges::sort(videos);
    if (videos.empty() ||
        platform::file_info(save / videos.back()).value_or(platform::FileInfo{}).size != video_bytes)
        failures.push_back({"the newest recording is not whole"});
    return failures;
}

/// A recording that the start leaves in the save folder keeps its match record and its attribution, which
/// its clips and its killreel need.
/// The name at `file` below the state when it differs from what the programs saw: a removal that the cut
/// took back, or a file that it lost.
std::vector<LostFile> name_lost(const CheckedCut& checked, const Path& file) {
    std::vector<LostFile> lost = lost_at(checked, file);
    std::erase_if(lost, [](const LostFile& each) { return each.part != LostFile::Part::Name; });
    return lost;
}

std::vector<Broken> lost_references(const CheckedCut& checked, const std::vector<std::string>& stems) {
    std::vector<Broken> failures;
    const library::Library library = library_in(checked.state / checked.road.profile);
    const records::AttributionFile attributions =
        library::load_attribution_file(library::community_user_dir(library, user_id));
    for (const std::string& stem : stems) {
        const core::RecordingPaths paths =
            core::recording_paths_for_stem(checked.in_profile("home/Videos/quorvine"), stem);
        if (!platform::path_exists(paths.final_json))
            continue;
        // Explained by the recording's record or video, whose removal a refused flush may have let a cut
        // take back (a video back beside its journal has its removal undone at the start), or by the file
        // that it lost.
        std::vector<LostFile> kept = name_lost(checked, paths.final_json);
        std::ranges::move(name_lost(checked, paths.final_mp4), std::back_inserter(kept));
        const Path record = library::match_record_path(library, stem);
        if (!platform::path_exists(record)) {
            std::vector<LostFile> lost = kept;
            std::ranges::move(name_lost(checked, record), std::back_inserter(lost));
            failures.push_back(
                {fmt::format("the kept {} lost its match record {}", stem, file_name_of(record)), lost});
        }
        if (!attributions.entries.contains(stem)) {
            std::vector<LostFile> lost = kept;
            std::ranges::move(
                lost_at(checked, library::community_user_dir(library, user_id).dir / "attributions.json"),
                std::back_inserter(lost));
            failures.push_back(
                {fmt::format("the kept {} lost its attribution in attributions.json", stem), lost});
        }
    }
    return failures;
}

/// A recording that the start leaves removed, with neither record, journal nor video, has left the match
/// list too: its match record would bring the match back without its video.
std::vector<Broken> returned_matches(const CheckedCut& checked, const std::vector<std::string>& stems) {
    std::vector<Broken> failures;
    const library::Library library = library_in(checked.state / checked.road.profile);
    for (const std::string& stem : stems) {
        const core::RecordingPaths paths =
            core::recording_paths_for_stem(checked.in_profile("home/Videos/quorvine"), stem);
        const Path record = library::match_record_path(library, stem);
        if (!platform::path_exists(paths.final_json) && !platform::path_exists(paths.pruning_journal) &&
            !platform::path_exists(paths.final_mp4) && platform::path_exists(record))
            failures.push_back({fmt::format("the removed {} came back into the match list: {} is there", stem,
                                            to_utf8(record.parent_path().filename() / record.filename())),
                                name_lost(checked, record)});
    }
    return failures;
}

/// One run of the road through a mount that refuses `faults`, checked with its cuts.
RoadLog prune_and_check(const FlushFaults& faults) {
    const PrunedStorage played = prune_storage(faults);
    const auto is_dangerous = [](const Operation& operation) {
        return operation.kind == OperationKind::Rename || operation.kind == OperationKind::Unlink;
    };
    // The start on a cut state works to the raised limit, which keeps three: of what the cut left it removes
    // what that needs, and no more. A cut may have taken a removal back, which the start then keeps, but
    // never made one. What the start found is counted before it, so that it does not choose its own answer.
    const auto exact_removals = [&](const CheckedCut& checked) -> std::vector<Broken> {
        const std::size_t found = static_cast<std::size_t>(
            std::ranges::count_if(checked.started_on.entries(), [&](const CutState::Entry& entry) {
                return entry.kind == CutState::Kind::File &&
                       entry.path.starts_with(checked.started_on_path("home/Videos/quorvine/")) &&
                       entry.path.ends_with(".mp4") && !entry.path.ends_with(".recording.mp4");
            }));
        constexpr std::size_t start_keeps = start_limit_gb * 1'000'000'000 / video_bytes;
        const std::size_t left = std::min(found, start_keeps);
        const Path save = checked.in_profile("home/Videos/quorvine");
        std::vector<Broken> failures = unexplained(wrong_removals(save, needs_removed + keeps - left, left));
        // Too many left: explained by a video whose removal the cut took back.
        for (Broken& failure : failures)
            for (const std::string& stem : played.stems)
                if (const core::RecordingPaths paths = core::recording_paths_for_stem(save, stem);
                    platform::path_exists(paths.final_mp4))
                    std::ranges::move(name_lost(checked, paths.final_mp4), std::back_inserter(failure.lost));
        return failures;
    };
    expect_road_holds("cleanup", played.road, is_dangerous,
                      {[&](const CheckedCut& checked) { return broken_removals(checked, played.stems); },
                       exact_removals, unpaired_files, unreadable_json,
                       [&](const CheckedCut& checked) { return lost_references(checked, played.stems); },
                       [&](const CheckedCut& checked) { return returned_matches(checked, played.stems); }});
    return played.road;
}

// A removal's video whose removal a refused flush of the save folder left off the disk: the start finds the
// video beside its journal and undoes the removal, which keeps a recording whose match record the purge
// had removed already. The video's name coming back is what explains it.
TEST(CleanupChecks, ExplainAKeptRecordingsLostMatchRecordByItsVideosRemoval) {
    const std::string profile = "p";
    const library::Library library = library_in(to_path(profile));
    const core::RecordingPaths paths =
        core::new_recording_paths(to_path(profile) / "home/Videos/quorvine", DateTime{1'767'261'600, 0, 0});
    const std::string stem(strip_suffix(file_name_of(paths.final_mp4), ".mp4").value_or(""));
    const standin::ScratchFolder scratch;
    const library::CommunityUserDir user = library::community_user_dir(library, user_id);
    const library::CommunityUserDir saved{scratch / "attributions", user.authority};
    standin::or_throw(platform::create_folders(saved.dir));
    standin::or_throw(library::save_attribution_file(saved, {.entries = {{stem, {.recording_id = stem}}}}));

    HandMadeTree tree;
    const auto path = [](const Path& file) { return to_utf8(file); };
    const std::uint64_t video = tree.file(path(paths.final_mp4), "video");
    const std::uint64_t record = tree.file(path(paths.final_json), "{}");
    const std::uint64_t match_record = tree.file(path(library::match_record_path(library, stem)), "{}");
    tree.file(path(user.dir / "attributions.json"),
              standin::or_throw(platform::read_file(saved.dir / "attributions.json")));
    const std::uint64_t save = tree.folder_of(path(paths.final_mp4));
    HandMadeLog& log = tree.log;
    log.barrier()
        .rename(record, save, file_name_of(paths.final_json), save, file_name_of(paths.pruning_journal))
        .flush_folder(save)
        .unlink(video, save, file_name_of(paths.final_mp4));
    log.add({.kind = OperationKind::FlushFolder, .folder = save, .other = EIO});
    const std::uint64_t matches = tree.folder_of(path(library::match_record_path(library, stem)));
    log.unlink(match_record, matches, file_name_of(library::match_record_path(library, stem)))
        .flush_folder(matches)
        .unlink(record, save, file_name_of(paths.pruning_journal));

    const RoadLog road{.log = log.operations, .profile = profile, .faults = {FlushFaults::Kind::FoldersFail}};
    const CutState seen = CutState::build(road.log, road.log.size(), CutMode::Everything);
    const CutState left = CutState::build(road.log, road.log.size(), CutMode::Strict);
    const Path state = scratch / "state";
    standin::or_throw(left.write_to(state));
    // What the start makes of the video beside its journal: the removal undone.
    ASSERT_TRUE(platform::path_exists(state / paths.final_mp4));
    standin::or_throw(platform::rename_path(state / paths.pruning_journal, state / paths.final_json));

    const CheckedCut checked{
        .road = road, .cut = road.log.size(), .seen = seen, .started_on = left, .state = state};
    std::vector<Broken> broken = lost_references(checked, {stem});
    ASSERT_EQ(broken.size(), 1U);
    EXPECT_THAT(broken.front().what, testing::HasSubstr("lost its match record"));
    EXPECT_EQ(excuse_refused_flushes(checked, broken), 1U);
}

/// The folder flushes that the short sample refuses alone: the save folder's after the first record took its
/// journal's name, which must reach the disk before the video goes, and the last one, as on every road.
std::vector<SampleRefusal> sampled_refusals() {
    const auto first_journal = [](const std::vector<Operation>& log) {
        return folder_flush_after_rename(
            log, [](const Operation& rename) { return rename.to_name.ends_with(core::pruning_suffix); });
    };
    const auto last = [](const std::vector<Operation>& log) -> std::optional<std::size_t> {
        for (std::size_t index = log.size(); index-- > 0;)
            if (log[index].kind == OperationKind::FlushFolder)
                return index;
        return std::nullopt;
    };
    return {{FlushFaults::Kind::FoldersFail, first_journal}, {FlushFaults::Kind::FoldersFail, last}};
}

TEST(CrashRoads, Cleanup) {
    expect_road_holds_under_faults("cleanup", prune_and_check, sampled_refusals());
}

} // namespace
} // namespace quorvine::test
