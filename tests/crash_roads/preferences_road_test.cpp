#include "base/numbers.hpp"
#include "base/text.hpp"
#include "crash/linux/crash_mount.hpp"
#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"
#include "crash_roads/outcome_invariants.hpp"
#include "stage/stage.hpp"
#include "support/raw_client.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

#include <algorithm>
#include <filesystem>

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;

struct SavedPreferences {
    std::unique_ptr<CrashMount> crash;
    RoadLog road;
};

/// Sends the dashboard's own save of the preferences to the application at `url`, its address with the token.
int put_prefs(std::string_view url, std::string_view body) {
    const auto [port, token] =
        split_first(strip_prefix(url, "http://127.0.0.1:").value_or(""), "/?t=").value_or(TextPair{});
    return RawClient(parse_integer<std::uint16_t>(port).value_or(0))
        .exchange(
            fmt::format("PUT /api/prefs HTTP/1.1\r\nHost: 127.0.0.1:{0}\r\nOrigin: http://127.0.0.1:{0}\r\n"
                        "Cookie: quorvine_token={1}\r\nContent-Type: application/json\r\n"
                        "Content-Length: {2}\r\n\r\n{3}",
                        port, token, body.size(), body))
        .status;
}

/// The signed-in player's dashboard preferences, saved one after another; the road marks the log after each
/// reply. The daily sync writes the account's cache files meanwhile.
/// The preferences that the last save left, wherever the account keeps them below `profile`.
std::vector<std::string> lost_preferences(const Path& profile, std::string_view last_save) {
    std::vector<Path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(profile, error))
        if (entry.path().filename() == "ui_prefs.json")
            files.push_back(entry.path());
    if (files.size() != 1)
        return {fmt::format("{} files of preferences are saved", files.size())};
    const json::Value expected = json::parse(last_save).value_or(json::Value());
    return lost_settings(files[0], expected.as_object() ? *expected.as_object() : json::Object{});
}

SavedPreferences save_preferences(const FlushFaults& faults) {
    SavedPreferences played{.crash = std::make_unique<CrashMount>(faults)};
    CrashMount& crash = *played.crash;
    std::optional<standin::Stage> stage(
        std::in_place,
        standin::StageOptions{.matches = 4,
                              .signed_in = true,
                              .profile_parent = crash.mount(),
                              .before_app = [&](const standin::Profile&) { crash.barrier(); }});
    std::vector<std::string> failures;
    const std::vector<std::string_view> saves{R"({"theme":"light","season_follow":true})",
                                              R"({"theme":"light","season_follow":false,"season_id":"all"})",
                                              R"({"theme":"dark","season_follow":true})"};
    for (std::size_t index = 0; index < saves.size(); ++index) {
        if (const int status = put_prefs(stage->dashboard(), saves[index]); status != 200)
            failures.push_back(fmt::format("the save {} of the preferences answered {}", index, status));
        crash.mark(fmt::format("saved-{}", index));
    }
    std::ranges::move(lost_preferences(stage->profile().folder.path(), saves.back()),
                      std::back_inserter(failures));
    const std::optional<json::Value> desktop = desktop_at(stage->dashboard());
    played.road = {.mount_point = crash.mount(),
                   .profile = file_name_of(stage->profile().folder.path()),
                   .environment = stage->profile().environment,
                   .app_arguments = stage->profile().app_command("quorvine-dev", {"--no-window"}).arguments,
                   .run_failures = std::move(failures)};
    if (desktop)
        keep_warnings(played.road, *desktop);
    take_log(played.road, crash);
    stage.reset();
    crash.unmount();
    return played;
}

TEST(CrashRoads, Preferences) {
    expect_road_holds_under_faults("preferences", [](const FlushFaults& faults) {
        const SavedPreferences played = save_preferences(faults);
        expect_road_holds("preferences", played.road, is_rename_or_flush,
                          {[](const CheckedCut& checked) { return torn_saves(checked, "ui_prefs.json"); },
                           unreadable_json});
        return played.road;
    });
}

} // namespace
} // namespace quorvine::test
