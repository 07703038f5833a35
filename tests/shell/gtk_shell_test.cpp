/*
 * Runs a real shell window on a virtual display and drives it from a second thread, because run()
 * occupies the main one until quit() is posted. The navigation callback reports refused addresses
 * through a channel, and the folder dialog is answered with key presses from xdotool.
 */
#include "base/channel.hpp"
#include "platform/run.hpp"
#include "platform/shell.hpp"
#include "platform/thread.hpp"
#include "scratch/linux/virtual_display.hpp"
#include "support/linux/environment.hpp"
#include "support/running_app.hpp"

namespace quorvine::platform {
namespace {

using test::must;

// An upper bound and no delay: a wait ends as soon as its value arrives, and one that runs out
// fails the comparison.
constexpr std::chrono::minutes patience(2);

/// The page can tell the test something only by trying to go somewhere.
void check_navigation_filter(Shell& shell, Channel<std::string>& refused) {
    EXPECT_EQ(refused.receive_for(patience), "http://127.0.0.1:4000/loaded");
    // The title is read from the page that is loaded now, so "still-here" shows that the refused
    // address did not replace it and that its scripts still run.
    shell.post([&] { shell.run_script("location = 'http://127.0.0.1:4000/' + document.title"); });
    EXPECT_EQ(refused.receive_for(patience), "http://127.0.0.1:4000/still-here");
}

/// Presses the key until the dialog, which may still be reading its folder, has answered.
FolderChoice choose_folder_with_key(Shell& shell, const Path& start, const std::string& key) {
    // Shared with the callback, since this function may give up and return before the dialog
    // answers.
    const auto answers = std::make_shared<Channel<FolderChoice>>();
    shell.post([=, &shell] {
        shell.choose_folder("Choose", start,
                            [answers](FolderChoice choice) { answers->send(std::move(choice)); });
    });
    std::optional<FolderChoice> answer;
    EXPECT_TRUE(test::eventually([&] {
        must(run_command(
            {"xdotool", {"search", "--onlyvisible", "--name", "^Choose$", "windowfocus", "key", key}}));
        return (answer = answers->receive_for(std::chrono::milliseconds(200))).has_value();
    }));
    // Without an answer the expectation above has already failed, and the caller gets a default
    // choice.
    return answer.value_or(FolderChoice());
}

TEST(GtkShell, KeepsThePageFromRefusedAddressesAndAsksForAFolder) {
    const standin::VirtualDisplay display;
    test::Profile profile;
    profile.environment.merge(display.environment());
    // Set before the shell is opened, which has to find the virtual display in the environment.
    const test::ScopedEnvironment environment(profile.environment);

    Channel<std::string> refused;
    const std::unique_ptr<Shell> shell = must(open_native_shell(profile.instance, profile.data_folder()));
    must(shell->create_window({
        .size = {320, 200},
        .page =
            PageSource{
                "<title>still-here</title><body onload=\"location = 'http://127.0.0.1:4000/loaded'\">"},
        .may_navigate =
            [&](std::string_view url) { return url == "about:blank" || !refused.send(std::string(url)); },
    }));

    const Thread user = must(Thread::start("user", [&] {
        check_navigation_filter(*shell, refused);
        const Path folder = profile.game_log().parent_path();
        EXPECT_EQ(choose_folder_with_key(*shell, folder, "Escape").outcome, FolderChoice::Outcome::Cancelled);
        // No folder is selected in the dialog, so accepting it must return the one it started in.
        EXPECT_EQ(choose_folder_with_key(*shell, folder, "alt+o").folder, folder);
        shell->post([&] { shell->quit(); });
    }));
    shell->run();
}

} // namespace
} // namespace quorvine::platform
