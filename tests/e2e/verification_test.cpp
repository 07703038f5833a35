#include "core/recording_files.hpp"
#include "e2e/community.hpp"
#include "painted_match/painted_match.hpp"
#include "painter/linux/encode.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "json/json.hpp"

namespace quorvine::test {
namespace {

class Verification : public testing::Test {
protected:
    /// A finished recording of the painted match in the save folder, made while nobody was signed in, as
    /// the application would have left it. Gives its id.
    std::string add_recording(const DateTime& start, const std::string& match_id) const {
        const core::RecordingPaths paths = core::new_recording_paths(profile.save_dir(), start);
        must(platform::create_folders(profile.save_dir()));
        must(painter::encode_match(script, paths.final_mp4));
        const core::RecordingMeta meta{.file = to_utf8(paths.final_mp4.filename()),
                                       .status = std::string(core::recording_status::complete),
                                       .started_at = format_rfc3339(start),
                                       .duration_sec = script.duration,
                                       .captured_by = core::CapturedLoggedOut{},
                                       .match = {.id = match_id, .map = "Ascent", .mode = "BombGameMode"}};
        must(core::write_recording_meta(paths.final_json, meta));
        return to_utf8(paths.final_mp4.stem());
    }

    /// The dashboard, once the recording has its match, its thumbnail and its clips.
    json::Value wait_for_dashboard(const std::string& id) const {
        json::Value shown;
        const auto is_complete = [&] {
            shown = dashboard->get("/api/dashboard");
            const auto has = [&](const json::Value& item, const char* key, const std::string& value) {
                return item[key].as_string().value_or("").find(value) != std::string::npos;
            };
            return std::ranges::any_of(
                       shown["matches"].items(),
                       [&](const auto& match) { return has(match, "poster", "/thumb/" + id); }) &&
                   std::ranges::any_of(shown["clips"].items(),
                                       [&](const auto& clip) { return has(clip, "video", "/video/" + id); });
        };
        EXPECT_TRUE(eventually(is_complete)) << json::to_compact(shown);
        return shown;
    }

    const painter::Script script = painter::short_match();
    Profile profile;
    Community community{profile};
    RunningApp app{profile, community.flags({"--worker-ms", "100"})};
    std::optional<DashboardClient> dashboard{app};
};

TEST_F(Verification, OnlyTheUsersOwnViewIsVerifiedAndShown) {
    const DateTime now = platform::utc_now();
    // The same video, once as the user's own view and once as that of a team-mate of theirs.
    const DateTime own_start = now - std::chrono::hours(3);
    const std::string own_match = standin::uuid_from("own");
    community.service.add_match(
        standin::painted_match(script, community.player, own_match, own_start.unix_seconds + 5));
    const std::string own = add_recording(own_start, own_match);

    const DateTime other_start = now - std::chrono::hours(2);
    const std::string other_match = standin::uuid_from("other");
    standin::Match seen_by_another =
        standin::painted_match(script, community.player, other_match, other_start.unix_seconds + 5);
    std::swap(seen_by_another.players[0].puuid, seen_by_another.players[1].puuid);
    std::swap(seen_by_another.players[0].name, seen_by_another.players[1].name);
    std::swap(seen_by_another.players[0].tag, seen_by_another.players[1].tag);
    community.service.add_match(seen_by_another);
    add_recording(other_start, other_match);

    // Both wait for the sign-in, and the clips are cut only once every due recording has been verified.
    community.sign_in(*dashboard);
    const json::Value shown = wait_for_dashboard(own);
    // The other match is in the user's history too, but without a recording.
    std::map<std::string, json::Value> recording_of_match;
    for (const json::Value& match : shown["matches"].items())
        recording_of_match[match["id"].as_string().value()] = match["recordingId"];
    EXPECT_EQ(recording_of_match[own_match], own);
    EXPECT_EQ(recording_of_match[other_match], nullptr);

    const json::Value listed = dashboard->get("/api/matches");
    ASSERT_EQ(listed.items().size(), 1u);
    const json::Value& recording = listed.items()[0];
    EXPECT_EQ(recording["id"], own);
    EXPECT_EQ(recording["match_id"], own_match);
    EXPECT_EQ(recording["has_thumb"], true);
    // The painted video begins with its match.
    EXPECT_NEAR(recording["api_offset"].as_double().value_or(99), 0, 0.5);
    EXPECT_EQ(app.quit(), 0);
}

} // namespace
} // namespace quorvine::test
