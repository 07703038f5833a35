#include "core/recording_files.hpp"
#include "core/recording_settings.hpp"
#include "crash/linux/crash_mount.hpp"
#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"
#include "crash_roads/outcome_invariants.hpp"
#include "platform/files.hpp"
#include "scratch/linux/open_files.hpp"
#include "scratch/linux/running_game.hpp"
#include "scratch/linux/sound_server.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "support/dashboard_client.hpp"
#include "support/linux/media_probe.hpp"
#include "support/running_app.hpp"
#include "json/json.hpp"

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;
using standin::crash::OperationKind;

/// A match recorded through the mount, from the game's menu until the application has quit after it.
struct RecordedMatch {
    std::unique_ptr<CrashMount> crash;
    RoadLog road;
};

/// Until the recording under way has `count` fragments on the disk.
bool has_fragments(const Path& save, int count) {
    const auto entries = platform::list_directory(save);
    return entries && std::ranges::any_of(*entries, [&](const platform::DirectoryEntry& entry) {
               return entry.name.ends_with(".recording.mp4") && count_fragments(save / entry.name) >= count;
           });
}

RecordedMatch record_a_match(const FlushFaults& faults) {
    RecordedMatch played{.crash = std::make_unique<CrashMount>(faults)};
    CrashMount& crash = *played.crash;
    const standin::ScratchFolder outside;
    std::optional<Profile> profile(std::in_place, crash.mount());
    const core::RecordingSettings settings{.modes = {core::MatchMode::Competitive},
                                           .quality = {core::RecordingResolution::P540, 15, 1000}};
    profile->write_config({{"recording", json::to_value(settings)}});
    // A player's first recording: the folder of her videos is long on the disk, and the application makes
    // its save folder in it, which must reach the disk with its name before anything saved there counts.
    standin::or_throw(platform::create_folders(profile->save_dir().parent_path()));
    played.road = {
        .mount_point = crash.mount(),
        .profile = file_name_of(profile->folder.path()),
        .environment = profile->environment,
        .app_arguments = profile->app_command("quorvine-dev", {"--no-window"}).arguments,
        .is_left_over = [](std::string_view path) { return path.ends_with(core::live_record_suffix); },
        .is_recovery_step =
            [](const Operation& operation) {
                return (operation.kind == OperationKind::Rename || operation.kind == OperationKind::Unlink) &&
                       (operation.name.starts_with(core::stem_prefix) ||
                        operation.to_name.starts_with(core::stem_prefix));
            }};
    {
        standin::VirtualDisplay display;
        standin::SoundServer sound;
        profile->environment.merge(display.environment());
        profile->environment.merge(sound.environment());
        crash.barrier();
        RunningApp app(*profile, {"--no-window", "--post-match-ms", "1000"});
        const standin::RunningGame game({"--map", "Bonsai", "--match-id",
                                         "8a0d0c6e-4c1e-4a43-9d51-3c6f1e2b7a10", "--loading", "0", "--menu",
                                         to_utf8(outside / "begin"), "--match", to_utf8(outside / "end"),
                                         "--window", "320x180"},
                                        profile->environment, profile->game_process);
        if (!eventually([&] { return standin::has_file_open(app.process(), profile->game_log()); }))
            throw std::runtime_error("the application does not follow the game's log");
        outside.write("begin", "");
        // Several seconds, so that cuts fall between the flushes of the growing video.
        if (!eventually([&] { return has_fragments(profile->save_dir(), 6); }))
            throw std::runtime_error("the recording never grew: " + app.errors());
        outside.write("end", "");
        // Done once the recording is no longer running, whatever its record says of it.
        if (!eventually([&] {
                const auto records = core::load_recent_recordings(profile->save_dir());
                return !records.empty() && records[0].status != core::recording_status::running &&
                       DashboardClient(app).get("/api/desktop")["recording"]["finishing"].as_double() == 0.0;
            }))
            played.road.run_failures.push_back("the match was not recorded: " + app.errors());
        keep_warnings(played.road, DashboardClient(app).get("/api/desktop"));
        if (app.quit() != 0)
            throw std::runtime_error("the application did not quit: " + app.errors());
        crash.mark(app_ended_mark);
    }
    take_log(played.road, crash);
    std::ranges::move(unfinished_matches(played.road, profile->save_dir(), 1),
                      std::back_inserter(played.road.run_failures));
    profile.reset();
    crash.unmount();
    return played;
}

/// The moments where a missing flush shows: the video and the record taking their final names, the live
/// record going, and the flushes of the growing video.
bool is_dangerous(const Operation& operation) {
    return (operation.kind == OperationKind::Rename &&
            (operation.name.ends_with(".recording.mp4") || operation.to_name.ends_with(".json"))) ||
           (operation.kind == OperationKind::Unlink && operation.name.ends_with(core::live_record_suffix)) ||
           operation.kind == OperationKind::Flush;
}

/// The flushes that the short sample refuses. The closing record's: a cut before the live record's
/// removal then leaves the live record beside a record that does not read, which the start must not take
/// for a closed recording. The video's, just before its final name: the record written after it shows
/// whether that name was flushed all the same.
std::vector<SampleRefusal> sampled_refusals() {
    const auto closing_record = [](const std::vector<Operation>& log) {
        return flush_before_rename(log, [](const Operation& rename) {
            return rename.to_name.starts_with(core::stem_prefix) && rename.to_name.ends_with(".json") &&
                   !rename.to_name.ends_with(core::live_record_suffix);
        });
    };
    const auto finished_video = [](const std::vector<Operation>& log) {
        return flush_before_rename(log, [](const Operation& rename) {
            return rename.name.ends_with(".recording.mp4") && rename.to_name.ends_with(".mp4") &&
                   !rename.to_name.ends_with(".recording.mp4");
        });
    };
    // The save folder failing from the flush of the closing record's name on: the record saved anew is
    // refused its name too, while the video's name is on the disk, and the live record must stay.
    const auto closing_name = [](const std::vector<Operation>& log) {
        return folder_flush_after_rename(log, [](const Operation& rename) {
            return rename.to_name.starts_with(core::stem_prefix) && rename.to_name.ends_with(".json") &&
                   !rename.to_name.ends_with(core::live_record_suffix);
        });
    };
    return {{FlushFaults::Kind::FilesFail, closing_record},
            {FlushFaults::Kind::FilesFail, finished_video},
            {FlushFaults::Kind::FoldersFail, closing_name, true}};
}

TEST(CrashRoads, Recording) {
    expect_road_holds_under_faults(
        "recording",
        [](const FlushFaults& faults) {
            const RecordedMatch played = record_a_match(faults);
            expect_road_holds("recording", played.road, is_dangerous,
                              {lost_recordings, matches_without_length, unreadable_json});
            return played.road;
        },
        sampled_refusals());
}

} // namespace
} // namespace quorvine::test
