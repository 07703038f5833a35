/*
 * Runs the built application end to end and checks how it starts, stays up and ends. A test
 * prepares the profile first (environment, configuration, save folder, game log), since the
 * programs it starts are given that profile, then polls with eventually until a window, a file or
 * a dashboard answer shows the expected state. Window tests look at the X server from outside,
 * through xdotool and a raw XCB message. Tests that leave an application running end it with quit
 * and expect exit code 0.
 */
#include "base/numbers.hpp"
#include "base/owned.hpp"
#include "base/text.hpp"
#include "core/recording_meta.hpp"
#include "detector/log_lines.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "scratch/linux/open_files.hpp"
#include "scratch/linux/running_game.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "support/dashboard_client.hpp"
#include "support/running_app.hpp"

#include <xcb/xcb.h>

namespace quorvine::test {
namespace {

using standin::has_file_open;
using standin::RunningGame;
using standin::VirtualDisplay;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// What a window manager does when the close button is pressed.
void ask_to_close(const VirtualDisplay& display, xcb_window_t window) {
    const Owned<xcb_connection_t, xcb_disconnect> x(xcb_connect(display.name().c_str(), nullptr));
    // The X server hands out atom numbers, so each name has to be looked up on this connection.
    // XCB allocates the reply with malloc, hence free as its deleter.
    const auto atom = [&](std::string_view name) {
        const xcb_intern_atom_cookie_t request = xcb_intern_atom(x.get(), false, name.size(), name.data());
        return Owned<xcb_intern_atom_reply_t, ::free>(xcb_intern_atom_reply(x.get(), request, nullptr))->atom;
    };
    const xcb_client_message_event_t event{.response_type = XCB_CLIENT_MESSAGE,
                                           .format = 32,
                                           .window = window,
                                           .type = atom("WM_PROTOCOLS"),
                                           .data = {.data32 = {atom("WM_DELETE_WINDOW")}}};
    // The check waits for the server's answer, so the event has reached the server before the
    // connection closes at the end of the function.
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(x.get(), false, window, 0, reinterpret_cast<const char*>(&event));
    EXPECT_EQ(xcb_request_check(x.get(), sent), nullptr);
}

class StartUp : public testing::Test {
protected:
    platform::RunOutcome run(const Path& program, std::vector<std::string> arguments) const {
        const platform::RunOptions options{.time_limit = std::chrono::minutes(2)};
        return must(platform::run_command(profile.command(program, std::move(arguments)), options));
    }

    // xdotool prints one window id per line. Its exit code is not looked at, so a search without a
    // match gives an empty list, while a line that is no number throws.
    std::vector<xcb_window_t> visible_windows() const {
        const std::string found = run("xdotool", {"search", "--onlyvisible", "--name", "^Kivra$"}).output;
        std::vector<xcb_window_t> windows;
        for (const std::string_view line : split_lines(found))
            windows.push_back(parse_integer<xcb_window_t>(line).value());
        return windows;
    }

    Profile profile;
};

TEST_F(StartUp, TheProductsOneWindowHidesOnClosingAndComesBackOnASecondStart) {
    const VirtualDisplay display(1400, 900);
    profile.environment.merge(display.environment());
    RunningApp app(profile, {}, built_program("quorvine"));
    ASSERT_TRUE(eventually([&] { return !visible_windows().empty(); }));
    // The id is kept to tell later whether the same window came back or a new one was made.
    const xcb_window_t window = visible_windows().at(0);
    EXPECT_THAT(run("xdotool", {"getwindowgeometry", std::to_string(window)}).output, HasSubstr("1360x860"));

    ask_to_close(display, window);
    ASSERT_TRUE(eventually([&] { return visible_windows().empty(); }));
    // The option is in capitals on purpose: the window has to come back, so it must not be taken
    // for the --quit order.
    app.start_again({"--QUIT"});
    ASSERT_TRUE(eventually([&] { return !visible_windows().empty(); }));
    EXPECT_THAT(visible_windows(), ElementsAre(window));
    EXPECT_EQ(app.quit(), 0);
    // Its dashboard's address, and so the token in it, is never written out.
    EXPECT_THAT(app.output() + app.errors(), Not(ContainsRegex(R"(\?t=|[0-9a-f]{64})")));
}

TEST_F(StartUp, ADamagedConfigurationGivesTheDefaultsAndStaysUntouched) {
    // The JSON breaks off inside a string, so no part of it can be read as a whole document.
    profile.folder.write("roaming/quorvine/config.json", R"({"save_dir": "elsew)");
    RunningApp app(profile);
    ASSERT_TRUE(eventually([&] { return platform::is_folder(profile.save_dir()); }));
    EXPECT_EQ(app.quit(), 0);
    EXPECT_EQ(must(platform::read_file(profile.config_file())), R"({"save_dir": "elsew)");
}

TEST_F(StartUp, AnUnwritableSaveFolderDoesNotEndTheApplication) {
    // "file" is an ordinary empty file, so no folder can be made beneath it, whatever rights the
    // user running the test has.
    profile.write_config({{"save_dir", to_utf8(profile.folder.write("file", "") / "videos")}});
    profile.append_to_game_log(match_begins);
    const RunningGame game({"--log", "none", "--window", "none", "--tone", "none"}, profile.environment,
                           profile.game_process);
    RunningApp app(profile);
    // An open game log shows that the application went on to follow the game in spite of the save
    // folder.
    ASSERT_TRUE(eventually([&] { return has_file_open(app.process(), profile.game_log()); }));
    EXPECT_EQ(app.quit(), 0);
}

// A recording that the start leaves for the player to judge is named among the dashboard's warnings.
TEST_F(StartUp, ARecordingThatTheStartLeavesForThePlayerIsNamedOnTheDashboard) {
    const std::string stem = "quorvine_2025-03-14_21-05-09";
    core::RecordingMeta record{.status = "完了", .started_at = "2025-03-14T21:05:09+09:00"};
    must(platform::create_folders(profile.save_dir()));
    must(platform::write_file(profile.save_dir() / (stem + ".json"), core::recording_meta_json(record)));
    // The same record is reused for an unfinished recording. It names the .mp4, while the only
    // video in the folder is the .recording.mp4, so the two do not fit together.
    record.status = "録画中";
    record.file = stem + ".mp4";
    must(platform::write_file(profile.save_dir() / (stem + ".recording.json"),
                              core::recording_meta_json(record)));
    must(platform::write_file(profile.save_dir() / (stem + ".recording.mp4"), "video"));
    RunningApp app(profile);
    const DashboardClient dashboard(app);
    const std::string told =
        "前回の録画を閉じられない（" + stem + ".recording.mp4）: 記録が指す映像ではない。手を付けずに残した";
    // Until there is a warning this gives an empty text, so polling goes on instead of throwing.
    const auto first_warning = [&] {
        return dashboard.get("/api/desktop")["recording"]["warnings"][0].as_string().value_or("");
    };
    ASSERT_TRUE(eventually([&] { return first_warning() == told; })) << first_warning();
    EXPECT_EQ(app.quit(), 0);
}

TEST_F(StartUp, WhatCannotOrShouldNotStartEndsAtOnce) {
    // With the X11 backend forced and an empty display name, GTK finds no display even when the
    // machine running the tests has one.
    profile.environment.insert({{"DISPLAY", ""}, {"GDK_BACKEND", "x11"}});
    EXPECT_TRUE(run(built_program("quorvine"), {"--quit"}).succeeded());
    // "soon" is no number: a bad argument ends with 2, apart from the 1 of a failed start below.
    EXPECT_EQ(run(built_program("quorvine-dev"), {"--turn-ms", "soon"}).exit_code, 2);

    const platform::RunOutcome without_display = run(built_program("quorvine"), {"--no-window"});
    EXPECT_EQ(without_display.exit_code, 1);
    EXPECT_THAT(without_display.errors, HasSubstr("アプリを起動できない"));
    // A start that fails must not leave a save folder behind.
    EXPECT_FALSE(platform::path_exists(profile.save_dir()));
}

} // namespace
} // namespace quorvine::test
