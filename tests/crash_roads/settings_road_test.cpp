#include "crash/linux/crash_mount.hpp"
#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"
#include "crash_roads/outcome_invariants.hpp"
#include "platform/files.hpp"
#include "support/dashboard_client.hpp"
#include "json/json.hpp"

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;

struct SavedSettings {
    std::unique_ptr<CrashMount> crash;
    RoadLog road;
};

/// The settings that the dashboard saves one after another, each in its own order, which returns once the
/// file is saved; the road marks the log after each reply.
SavedSettings save_settings(const FlushFaults& faults) {
    SavedSettings played{.crash = std::make_unique<CrashMount>(faults)};
    CrashMount& crash = *played.crash;
    std::optional<Profile> profile(std::in_place, crash.mount());
    profile->write_config({});
    played.road = {.mount_point = crash.mount(),
                   .profile = file_name_of(profile->folder.path()),
                   .environment = profile->environment,
                   .app_arguments = profile->app_command("quorvine-dev", {"--no-window"}).arguments};
    crash.barrier();
    {
        RunningApp app(*profile);
        const DashboardClient dashboard(app);
        const std::vector<json::Object> orders{{{"action", "set_storage_limit"}, {"gb", 50}},
                                               {{"action", "set_guest_theme"}, {"theme", "dark"}},
                                               {{"action", "set_killreel_discord"}, {"enabled", true}},
                                               {{"action", "set_storage_limit"}, {"gb", 75}},
                                               {{"action", "set_guest_theme"}, {"theme", "light"}}};
        for (std::size_t index = 0; index < orders.size(); ++index) {
            if (const Reply reply = dashboard.order(orders[index]); reply.status != 200)
                played.road.run_failures.push_back(fmt::format("order {} failed: {}", index, reply.body));
            crash.mark(fmt::format("saved-{}", index));
        }
        keep_warnings(played.road, dashboard.get("/api/desktop"));
        if (app.quit() != 0)
            throw std::runtime_error("the application did not quit: " + app.errors());
        crash.mark(app_ended_mark);
    }
    take_log(played.road, crash);
    // The last of each order, as the application reads them back on its next start.
    std::ranges::move(
        lost_settings(profile->config_file(),
                      {{"storage_limit_gb", 75}, {"guest_theme", "light"}, {"killreel_discord", true}}),
        std::back_inserter(played.road.run_failures));
    profile.reset();
    crash.unmount();
    return played;
}

TEST(CrashRoads, Settings) {
    expect_road_holds_under_faults("settings", [](const FlushFaults& faults) {
        const SavedSettings played = save_settings(faults);
        expect_road_holds(
            "settings", played.road, is_rename_or_flush,
            {[](const CheckedCut& checked) { return torn_saves(checked, "config.json"); }, unreadable_json});
        return played.road;
    });
}

} // namespace
} // namespace quorvine::test
