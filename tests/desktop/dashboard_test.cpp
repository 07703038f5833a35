/*
 * Starts the application twice on one profile and talks to its dashboard over HTTP: the first run
 * changes the settings, the second must show them. Nothing passes between the runs but the files
 * of the profile. The first run's token must turn up neither in those files nor in the error
 * output.
 */
#include "platform/files.hpp"
#include "support/dashboard_client.hpp"

namespace quorvine::test {
namespace {

TEST(RunningDashboard, SettingsChangedOverHttpSurviveARestart) {
    // Declared outside the block, so that its folder outlives the first run.
    const Profile profile;
    json::Value settings;
    std::string first_token;
    {
        RunningApp app(profile);
        DashboardClient dashboard(app);
        EXPECT_THAT(dashboard.request("GET", "/").body, testing::HasSubstr("/dashboard.js"));
        EXPECT_EQ(dashboard.get("/api/auth/status")["state"], "logged_out");
        EXPECT_EQ(dashboard.get("/api/dashboard")["matches"], json::Array{});

        settings = dashboard.get("/api/desktop")["recording"]["settings"];
        // One field of the application's own answer is changed and the whole object is sent back,
        // so the comparison after the restart covers the untouched fields too.
        settings.as_object()->at("modes") = json::Array{"premier"};
        EXPECT_EQ(dashboard.order({{"action", "set_recording_settings"}, {"settings", settings}}).status,
                  200);
        EXPECT_EQ(dashboard.order({{"action", "set_guest_theme"}, {"theme", "light"}}).status, 200);
        EXPECT_EQ(dashboard.order({{"action", "set_killreel_discord"}, {"enabled", false}}).status, 200);
        EXPECT_EQ(dashboard.order({{"action", "set_storage_limit"}, {"gb", 77}}).status, 200);
        // Zero lies just below the allowed range. The refusal must leave the 77 from the line
        // before in place, which the second run confirms.
        EXPECT_EQ(dashboard.order({{"action", "set_storage_limit"}, {"gb", 0}}).body,
                  R"({"error":"上限は 1〜100000 GB の整数で指定してください。"})");
        first_token = dashboard.token();
        ASSERT_EQ(app.quit(), 0);
        EXPECT_THAT(app.errors(), testing::Not(testing::HasSubstr(first_token)));
    }
    // The files are searched after the application has quit, so that whatever it writes on its way
    // out is covered as well.
    for (const std::string& file : profile.folder.files())
        EXPECT_THAT(platform::read_file(profile.folder / file).value_or(""),
                    testing::Not(testing::HasSubstr(first_token)))
            << file;

    RunningApp app(profile);
    DashboardClient dashboard(app);
    const json::Value state = dashboard.get("/api/desktop");
    EXPECT_EQ(state["recording"]["settings"], settings);
    EXPECT_EQ(state["guest_theme"], "light");
    EXPECT_EQ(state["recording"]["killreel_discord"], false);
    EXPECT_EQ(state["recording"]["storage"]["limit_gb"], 77);
    EXPECT_EQ(app.quit(), 0);
}

} // namespace
} // namespace quorvine::test
