#include "core/recording_files.hpp"
#include "crash/linux/crash_mount.hpp"
#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"
#include "crash_roads/outcome_invariants.hpp"
#include "platform/files.hpp"
#include "support/dashboard_client.hpp"
#include "json/json.hpp"

#include <unistd.h>

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;
using standin::crash::OperationKind;

constexpr std::uint64_t limit_gb = 5;
constexpr std::uint64_t video_bytes = 2ULL << 30;

struct PrunedStorage {
    std::unique_ptr<CrashMount> crash;
    RoadLog road;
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

/// The storage panel's figure, once a pass over the library has measured it within the limit.
bool is_within_limit(const json::Value& desktop) {
    const std::optional<double> used = desktop["recording"]["storage"]["used_bytes"].as_double();
    return used && *used <= static_cast<double>(limit_gb * 1'000'000'000);
}

/// Four finished recordings of 2 GiB each, holes all through, under a limit of 5 GB: the clean-up has to
/// remove the two oldest.
PrunedStorage prune_storage(const FlushFaults& faults) {
    PrunedStorage played{.crash = std::make_unique<CrashMount>(faults)};
    CrashMount& crash = *played.crash;
    std::optional<Profile> profile(std::in_place, crash.mount());
    profile->write_config({{"storage_limit_gb", limit_gb}});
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
    }
    const std::vector<std::string> flags{"--no-window", "--worker-ms", "300"};
    played.road = {.mount_point = crash.mount(),
                   .profile = file_name_of(profile->folder.path()),
                   .environment = profile->environment,
                   .app_arguments = profile->app_command("quorvine-dev", flags).arguments,
                   .is_started = is_within_limit};
    crash.barrier();
    {
        RunningApp app(*profile, flags);
        const DashboardClient dashboard(app);
        json::Value desktop;
        if (!eventually([&] {
                desktop = dashboard.get("/api/desktop");
                return is_within_limit(desktop) && !has_journal(profile->save_dir());
            }))
            played.road.run_failures.push_back("the clean-up never got within the limit: " +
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
    profile.reset();
    crash.unmount();
    return played;
}

/// What a start leaves of a removal that a cut broke off: it is finished or undone, and the newest
/// recording, which no clean-up under this limit removes, is whole.
std::vector<std::string> broken_removals(const CheckedCut& checked) {
    std::vector<std::string> failures;
    const Path save = checked.in_profile("home/Videos/quorvine");
    if (has_journal(save))
        failures.push_back("a removal's journal is left after the start");
    std::vector<std::string> videos;
    for (const platform::DirectoryEntry& entry :
         platform::list_directory(save).value_or(std::vector<platform::DirectoryEntry>{}))
        if (entry.name.ends_with(".mp4"))
            videos.push_back(entry.name);
    std::ranges::sort(videos);
    if (videos.empty() ||
        platform::file_info(save / videos.back()).value_or(platform::FileInfo{}).size != video_bytes)
        failures.push_back("the newest recording is not whole");
    return failures;
}

/// One run of the road through a mount that refuses `faults`, checked with its cuts.
RoadLog prune_and_check(const FlushFaults& faults) {
    const PrunedStorage played = prune_storage(faults);
    const auto is_dangerous = [](const Operation& operation) {
        return operation.kind == OperationKind::Rename || operation.kind == OperationKind::Unlink;
    };
    const auto exact_removals = [&](const CheckedCut& checked) {
        return wrong_removals(checked.in_profile("home/Videos/quorvine"), needs_removed, keeps);
    };
    expect_road_holds("cleanup", played.road, is_dangerous,
                      {broken_removals, exact_removals, unpaired_files, unreadable_json});
    return played.road;
}

TEST(CrashRoads, Cleanup) {
    expect_road_holds_under_faults("cleanup", prune_and_check);
}

} // namespace
} // namespace quorvine::test
