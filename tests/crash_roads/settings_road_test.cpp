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

/// One order of the dashboard, the setting that it changes and the words that begin its refusal.
struct SettingOrder {
    json::Object order;
    std::string key;
    json::Value value;
    std::string_view refusal;
};

/// What a save answers when the disk refused the new file's content: the old settings stay, on the disk
/// and in force, and the dashboard shows why in its own words.
bool is_refused_save(const Reply& reply, std::string_view refusal) {
    return reply.status == 409 &&
           reply.body == json::to_compact(json::Object{
                             {"error", fmt::format("{}{}", refusal, platform::content_refused)}});
}

/// Whether the faults may refuse a save's content, and whether they refuse every save's.
bool may_refuse_saves(const FlushFaults& faults) {
    return faults.kind == FlushFaults::Kind::FilesFail;
}
bool refuses_every_save(const FlushFaults& faults) {
    return may_refuse_saves(faults) && faults.only == 0;
}

/// The settings that the dashboard saves one after another, each in its own order, which returns once the
/// file is saved or its save refused; the road marks the log after each reply.
SavedSettings save_settings(const FlushFaults& faults) {
    SavedSettings played{.crash = std::make_unique<CrashMount>(faults)};
    CrashMount& crash = *played.crash;
    std::optional<Profile> profile(std::in_place, crash.mount());
    // The defaults, written out, so that a refused save is seen to keep them.
    profile->write_config({{"storage_limit_gb", 200}, {"guest_theme", "dark"}, {"killreel_discord", true}});
    played.road = {.mount_point = crash.mount(),
                   .profile = file_name_of(profile->folder.path()),
                   .environment = profile->environment,
                   .app_arguments = profile->app_command("quorvine-dev", {"--no-window"}).arguments};
    const std::vector<SettingOrder> orders{
        {{{"action", "set_storage_limit"}, {"gb", 50}}, "storage_limit_gb", 50, "上限を保存できません: "},
        {{{"action", "set_guest_theme"}, {"theme", "dark"}},
         "guest_theme",
         "dark",
         "画面の色を保存できません: "},
        {{{"action", "set_killreel_discord"}, {"enabled", true}},
         "killreel_discord",
         true,
         "設定を保存できません: "},
        {{{"action", "set_storage_limit"}, {"gb", 75}}, "storage_limit_gb", 75, "上限を保存できません: "},
        {{{"action", "set_guest_theme"}, {"theme", "light"}},
         "guest_theme",
         "light",
         "画面の色を保存できません: "}};
    // What a refused save leaves: the settings before it, from those of the earlier life on.
    const json::Value earlier =
        json::parse(platform::read_file(profile->config_file()).value_or("")).value_or(json::Value());
    json::Object expected;
    for (const SettingOrder& order : orders)
        expected[order.key] = earlier[order.key];
    crash.barrier();
    {
        RunningApp app(*profile);
        const DashboardClient dashboard(app);
        for (std::size_t index = 0; index < orders.size(); ++index) {
            const Reply reply = dashboard.order(orders[index].order);
            // Under a disk that refuses every file's flush no save is taken; under one that refuses one
            // flush, the save that it hit is refused and no other. A value already in force writes nothing.
            const bool accepted = reply.status == 200 && (!refuses_every_save(faults) ||
                                                          expected[orders[index].key] == orders[index].value);
            const bool refused = may_refuse_saves(faults) && is_refused_save(reply, orders[index].refusal);
            if (!accepted && !refused)
                played.road.run_failures.push_back(
                    fmt::format("order {} answered {}: {}", index, reply.status, reply.body));
            if (reply.status == 200)
                expected[orders[index].key] = orders[index].value;
            crash.mark(fmt::format("saved-{}", index));
        }
        // The settings in force are those that the disk took.
        const json::Value desktop = dashboard.get("/api/desktop");
        if (desktop["guest_theme"] != expected["guest_theme"] ||
            desktop["recording"]["storage"]["limit_gb"] != expected["storage_limit_gb"])
            played.road.run_failures.push_back("the settings in force are not those saved: " +
                                               json::to_compact(desktop["recording"]["storage"]));
        keep_warnings(played.road, desktop);
        if (app.quit() != 0)
            throw std::runtime_error("the application did not quit: " + app.errors());
        crash.mark(app_ended_mark);
    }
    take_log(played.road, crash);
    // The last of each order that the disk took, as the application reads them back on its next start.
    std::ranges::move(lost_settings(profile->config_file(), expected),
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
