#include "base/numbers.hpp"
#include "base/text.hpp"
#include "crash/linux/crash_mount.hpp"
#include "crash_roads/fault_modes.hpp"
#include "crash_roads/invariants.hpp"
#include "crash_roads/outcome_invariants.hpp"
#include "platform/files.hpp"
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
Reply put_prefs(std::string_view url, std::string_view body) {
    const auto [port, token] =
        split_first(strip_prefix(url, "http://127.0.0.1:").value_or(""), "/?t=").value_or(TextPair{});
    return RawClient(parse_integer<std::uint16_t>(port).value_or(0))
        .exchange(
            fmt::format("PUT /api/prefs HTTP/1.1\r\nHost: 127.0.0.1:{0}\r\nOrigin: http://127.0.0.1:{0}\r\n"
                        "Cookie: quorvine_token={1}\r\nContent-Type: application/json\r\n"
                        "Content-Length: {2}\r\n\r\n{3}",
                        port, token, body.size(), body));
}

/// What a save answers when the disk refused the new file's content: the preferences before it stay.
bool is_refused_save(const Reply& reply) {
    return reply.status == 500 &&
           reply.body == json::to_compact(json::Object{{"error", std::string(platform::content_refused)}});
}

/// The signed-in player's dashboard preferences, saved one after another; the road marks the log after each
/// reply. The daily sync writes the account's cache files meanwhile.
/// Wherever the account keeps its preferences below `profile`.
std::vector<Path> preference_files(const Path& profile) {
    std::vector<Path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(profile, error))
        if (entry.path().filename() == "ui_prefs.json")
            files.push_back(entry.path());
    return files;
}

/// The files of preferences with their contents.
std::map<Path, std::string> preferences_in(const Path& profile) {
    std::map<Path, std::string> contents;
    for (const Path& file : preference_files(profile))
        contents[file] = platform::read_file(file).value_or("");
    return contents;
}

/// The preferences that the last save left.
std::vector<std::string> lost_preferences(const Path& profile, std::string_view last_save) {
    const std::vector<Path> files = preference_files(profile);
    if (files.size() != 1)
        return {fmt::format("{} files of preferences are saved", files.size())};
    const json::Value expected = json::parse(last_save).value_or(json::Value());
    return lost_settings(files[0], expected.as_object() ? *expected.as_object() : json::Object{});
}

SavedPreferences save_preferences(const FlushFaults& faults) {
    SavedPreferences played{.crash = std::make_unique<CrashMount>(faults)};
    CrashMount& crash = *played.crash;
    std::map<Path, std::string> earlier;
    std::optional<standin::Stage> stage(
        std::in_place, standin::StageOptions{.matches = 4,
                                             .signed_in = true,
                                             .profile_parent = crash.mount(),
                                             .before_app = [&](const standin::Profile& profile) {
                                                 earlier = preferences_in(profile.folder.path());
                                                 crash.barrier();
                                             }});
    std::vector<std::string> failures;
    const std::vector<std::string_view> saves{R"({"theme":"light","season_follow":true})",
                                              R"({"theme":"light","season_follow":false,"season_id":"all"})",
                                              R"({"theme":"dark","season_follow":true})"};
    // Under a disk that refuses every file's flush no save is taken; under one that refuses one flush, the
    // save that it hit is refused and no other.
    const bool may_refuse = faults.kind == FlushFaults::Kind::FilesFail;
    const bool refuses_every_save = may_refuse && faults.only == 0;
    std::optional<std::string_view> last_taken;
    for (std::size_t index = 0; index < saves.size(); ++index) {
        const Reply reply = put_prefs(stage->dashboard(), saves[index]);
        if (reply.status == 200)
            last_taken = saves[index];
        if (!(reply.status == 200 && !refuses_every_save) && !(may_refuse && is_refused_save(reply)))
            failures.push_back(fmt::format("the save {} of the preferences answered {}: {}", index,
                                           reply.status, reply.body));
        crash.mark(fmt::format("saved-{}", index));
    }
    // The last save that the disk took, or the preferences of the earlier life when it took none.
    if (last_taken)
        std::ranges::move(lost_preferences(stage->profile().folder.path(), *last_taken),
                          std::back_inserter(failures));
    else if (preferences_in(stage->profile().folder.path()) != earlier)
        failures.emplace_back("the preferences changed although no save was taken");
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
