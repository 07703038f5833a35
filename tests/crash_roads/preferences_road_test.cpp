#include "base/numbers.hpp"
#include "base/text.hpp"
#include "crash/linux/crash_mount.hpp"
#include "crash_roads/invariants.hpp"
#include "stage/stage.hpp"
#include "support/raw_client.hpp"
#include "support/testing.hpp"

#include <algorithm>

namespace quorvine::test {
namespace {

using standin::crash::CrashMount;

struct SavedPreferences {
    std::unique_ptr<CrashMount> crash = std::make_unique<CrashMount>();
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
SavedPreferences save_preferences() {
    SavedPreferences played;
    CrashMount& crash = *played.crash;
    std::optional<standin::Stage> stage(
        std::in_place,
        standin::StageOptions{.matches = 4,
                              .signed_in = true,
                              .profile_parent = crash.mount(),
                              .before_app = [&](const standin::Profile&) { crash.barrier(); }});
    const std::vector<std::string_view> saves{R"({"theme":"light","season_follow":true})",
                                              R"({"theme":"light","season_follow":false,"season_id":"all"})",
                                              R"({"theme":"dark","season_follow":true})"};
    for (std::size_t index = 0; index < saves.size(); ++index) {
        if (const int status = put_prefs(stage->dashboard(), saves[index]); status != 200)
            throw std::runtime_error(
                fmt::format("the save {} of the preferences answered {}", index, status));
        crash.mark(fmt::format("saved-{}", index));
    }
    played.road = {.mount_point = crash.mount(),
                   .profile = file_name_of(stage->profile().folder.path()),
                   .environment = stage->profile().environment,
                   .app_arguments = stage->profile().app_command("quorvine-dev", {"--no-window"}).arguments};
    take_log(played.road, crash);
    stage.reset();
    crash.unmount();
    return played;
}

TEST(CrashRoads, Preferences) {
    const SavedPreferences played = save_preferences();
    expect_road_holds(
        "preferences", played.road, is_rename_or_flush,
        {[](const CheckedCut& checked) { return torn_saves(checked, "ui_prefs.json"); }, unreadable_json});
}

} // namespace
} // namespace quorvine::test
