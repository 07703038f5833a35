/*
 * Runs desktop actions through a `Bridge` while the test plays the controller, taking change
 * requests off `shared.commands` and answering or dropping them. An action that reaches the
 * controller waits for its reply, so such an action runs on a second thread; one that is refused
 * earlier can be called directly. The last test leaves the bridge aside and deletes media through
 * the library backend, which shares the same status.
 */
#include "desktop/bridge.hpp"
#include "desktop/fake_shell.hpp"
#include "desktop/library_hooks.hpp"
#include "library/scratch_library.hpp"
#include "platform/files.hpp"

namespace quorvine::desktop {
namespace {

using namespace test;
using platform::FolderChoice;
namespace action = server::action;

struct ChoosingShell : FakeShell {
    // The handler is called before this returns, so no test has to wait for a dialog. With no
    // choice set, it is dropped without being called.
    void choose_folder(const std::string&, const Path& start, platform::FolderChoiceHandler answer) override {
        started_in = start;
        if (choice)
            answer(*choice);
    }

    Path started_in;
    /// Without one the dialog goes away unanswered.
    std::optional<FolderChoice> choice;
};

class BridgeTest : public testing::Test {
protected:
    std::string answer_to(const server::DesktopAction& action) {
        return error_of(bridge.run_desktop_action(action));
    }

    std::future<std::string> begin(server::DesktopAction action) {
        // The action is captured by value because the parameter is gone once `begin` returns. The
        // future has to be kept, since one from `std::async` waits in its destructor for the call
        // to end.
        return std::async(std::launch::async, [this, action] { return answer_to(action); });
    }

    // Waits until the bridge has sent something, and throws if that is not a change request.
    ChangeRequest next_request() { return std::get<ChangeRequest>(shared.commands.receive().value()); }

    ChoosingShell shell;
    Shared shared{.shell = shell, .shell_ready = true};
    Bridge bridge{shared};
};

TEST_F(BridgeTest, TheChosenFolderGoesToTheController) {
    shared.status.lock()->save_dir = "録画";
    EXPECT_EQ(answer_to(action::ChooseSaveDir{}), "画面が開いていません。");
    shell.window.emplace();
    EXPECT_EQ(answer_to(action::ChooseSaveDir{}), "保存先を選べませんでした。");
    EXPECT_EQ(shell.started_in, to_path("録画"));
    shell.choice = {FolderChoice::Outcome::NotAPath};
    EXPECT_EQ(answer_to(action::ChooseSaveDir{}), "フォルダーを選んでください。");
    shell.choice = {FolderChoice::Outcome::Cancelled};
    EXPECT_EQ(answer_to(action::ChooseSaveDir{}), "(no error)");
    // The refusals and the cancelled dialog above have queued nothing. Cancelling is no error
    // either, so it answers like a success.
    EXPECT_FALSE(shared.commands.try_receive());

    shell.choice = {FolderChoice::Outcome::Chosen, "elsewhere"};
    // A usable folder makes the action wait for the controller. Called directly it would hang, as
    // the reply comes from this same thread a few lines below.
    std::future<std::string> answer = begin(action::ChooseSaveDir{});
    ChangeRequest request = next_request();
    EXPECT_EQ(std::get<SetSaveDir>(request.change).path, "elsewhere");
    request.reply.set_value(fail("録画中"));
    EXPECT_EQ(answer.get(), "録画中");
}

TEST_F(BridgeTest, AnOrderIsAnsweredEvenWhileTheApplicationStartsOrQuits) {
    shared.shell_ready = false;
    EXPECT_EQ(answer_to(action::SetStorageLimit{5}), "アプリを起動しています。");
    shared.shell_ready = true;

    std::future<std::string> answer = begin(action::SetStorageLimit{5});
    // The request is a temporary and dies at the end of this statement together with its
    // unfulfilled promise. That breaks the future on which the bridge waits, and the bridge turns
    // this into an error instead of waiting for ever.
    next_request();
    EXPECT_EQ(answer.get(), "容量の上限を保存できませんでした。");

    shared.commands.close();
    EXPECT_EQ(answer_to(action::SetStorageLimit{5}), "アプリを終了しています。");
    EXPECT_EQ(answer_to(action::SetRecordingSettings{}), "録画機能を終了しています。");
}

TEST_F(BridgeTest, ADeletionGivesWayToARecordingAndHasTheLibraryMeasuredAgain) {
    ScratchLibrary fixture;
    const Path video = fixture.add_verified("a");
    const std::uint64_t generation = fixture.sign_in(alice);
    // The process name belongs to no game, so that the recording flag is what differs between the
    // two deletions below.
    Shared without_game{.options = {.game_process = "no-such-game.exe"}, .shell = shell};
    const auto backend = new_library_backend(without_game, fixture.store);
    without_game.status.set({.recording = true, .storage = {.used_bytes = 5}});

    EXPECT_EQ(backend->delete_media("a", {}, generation), library::MediaDeleteOutcome::Busy);
    EXPECT_TRUE(platform::path_exists(video));
    without_game.status.lock()->recording = false;
    EXPECT_EQ(backend->delete_media("a", {}, generation), library::MediaDeleteOutcome::Deleted);
    EXPECT_FALSE(platform::path_exists(video));
    // The 5 bytes are cleared, not lowered by the size of the video: an empty figure is one that
    // has to be measured again.
    EXPECT_FALSE(without_game.status.lock()->storage.used_bytes);
}

} // namespace
} // namespace quorvine::desktop
