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
using standin::crash::OperationKind;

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
    played.road.log = crash.finish_log();
    played.road.first_cut = static_cast<std::size_t>(
        std::ranges::find(played.road.log, OperationKind::Barrier, &Operation::kind) -
        played.road.log.begin());
    stage.reset();
    crash.unmount();
    return played;
}

TEST(CrashRoads, Preferences) {
    const CrashSettings settings = crash_settings();
    const SavedPreferences played = save_preferences();
    const auto is_dangerous = [](const Operation& operation) {
        return operation.kind == OperationKind::Rename || operation.kind == OperationKind::Flush;
    };
    const CutPlan plan = settings.every_cut ? every_cut(played.road, 2000, settings.seed)
                                            : cuts_after(played.road, is_dangerous, 4, settings.seed);
    const std::vector<RoadFailure> failures = check_road(
        "preferences", played.road, plan,
        [](const CheckedCut& checked) {
            std::vector<std::string> failures = torn_saves(checked, "ui_prefs.json");
            std::ranges::move(unreadable_json(checked), std::back_inserter(failures));
            return failures;
        },
        settings.jobs);
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, listed above";
}

} // namespace
} // namespace quorvine::test
