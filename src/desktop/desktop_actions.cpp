/*
 * Carries out the dashboard's actions, one handler for each kind, and turns failures into
 * sentences for the user. Changes of settings go to the controller's queue, and the choice of a
 * folder is posted to the shell. In both cases the calling thread blocks on a future, so it must
 * not be the thread that has to produce the answer.
 */
#include "desktop/desktop_actions.hpp"

#include "account/session/login.hpp"
#include "desktop/tray_menu.hpp"
#include "desktop/updates.hpp"
#include "platform/opener.hpp"

namespace quorvine::desktop {
namespace {

namespace action = server::action;
using platform::FolderChoice;

constexpr const char* recorder_quitting = "録画機能を終了しています。";
constexpr const char* app_quitting = "アプリを終了しています。";
constexpr const char* settings_not_saved = "設定を保存できませんでした。";
constexpr const char* no_folder_chosen = "保存先を選べませんでした。";

// Waits without a time limit. A promise destroyed without a value makes `get` throw
// `std::future_error`, which becomes the caller's sentence; other exceptions pass through.
template <class T>
Result<T> wait_for_reply(std::future<Result<T>>& reply, const char* when_dropped) {
    try {
        return reply.get();
    } catch (const std::future_error&) {
        return fail(when_dropped);
    }
}

// There are two ways to miss the controller: the queue refuses the request, which gives
// `when_gone`, or it takes the request and drops it unanswered at quitting, which gives
// `when_dropped`.
Result<void> ask_controller(Shared& shared, SettingChange change, const char* when_gone,
                            const char* when_dropped) {
    ChangeRequest request{std::move(change)};
    // The future has to be taken before the request, and its promise with it, is moved into the
    // queue.
    std::future<Result<void>> reply = request.reply.get_future();
    if (!shared.commands.send(std::move(request)))
        return fail(when_gone);
    return wait_for_reply(reply, when_dropped);
}

Result<FolderChoice> ask_for_folder(Shared& shared) {
    // Shared because both the posted task and the dialog's callback hold the promise, which cannot
    // be copied. If they are destroyed without answering, the last owner breaks it and the wait
    // ends.
    auto promise = std::make_shared<std::promise<Result<FolderChoice>>>();
    std::future<Result<FolderChoice>> reply = promise->get_future();
    const Path start = to_path(shared.status.lock()->save_dir);
    shared.shell.post([&shell = shared.shell, start, promise = std::move(promise)] {
        // Looked up when the task runs, since the window may have closed after the task was
        // posted.
        if (!shell.has_window())
            return promise->set_value(fail("画面が開いていません。"));
        shell.choose_folder("録画の保存先を選ぶ", start,
                            [promise](FolderChoice choice) { promise->set_value(std::move(choice)); });
    });
    return wait_for_reply(reply, no_folder_chosen);
}

Result<void> community_edition_refusal() {
    return fail("コミュニティ版では使えない操作です。");
}

// `std::visit` needs an overload for each alternative, so an action added without a handler stops
// the build.
struct ActionHandler {
    Shared& shared;

    Result<void> operator()(action::ChooseSaveDir) const {
        // Returns early if the asking itself failed. Otherwise the outcome decides: a cancelled
        // dialog counts as success and changes nothing, while a failed one leaves the switch for
        // the general error.
        const FolderChoice choice = TRY(ask_for_folder(shared));
        switch (choice.outcome) {
        case FolderChoice::Outcome::Chosen:
            return ask_controller(shared, SetSaveDir{choice.folder}, recorder_quitting, settings_not_saved);
        case FolderChoice::Outcome::Cancelled:
            return {};
        case FolderChoice::Outcome::NotAPath:
            return fail("フォルダーを選んでください。");
        case FolderChoice::Outcome::Failed:
            break;
        }
        return fail(no_folder_chosen);
    }

    Result<void> operator()(action::OpenSaveDir) const { return open_save_folder(shared); }

    Result<void> operator()(const action::SetRecordingSettings& order) const {
        return ask_controller(shared, SetRecordingSettings{order.settings}, recorder_quitting,
                              settings_not_saved);
    }

    Result<void> operator()(action::SetGuestTheme order) const {
        return ask_controller(shared, SetGuestTheme{order.theme}, app_quitting,
                              "画面の色を保存できませんでした。");
    }

    Result<void> operator()(action::SetStorageLimit order) const {
        return ask_controller(shared, SetStorageLimit{order.gb}, app_quitting,
                              "容量の上限を保存できませんでした。");
    }

    Result<void> operator()(action::SetKillreelDiscord order) const {
        return ask_controller(shared, SetKillreelDiscord{order.enabled}, app_quitting, settings_not_saved);
    }

    Result<void> operator()(action::CheckUpdate) const { return check_for_update(shared); }
    Result<void> operator()(action::InstallUpdate) const { return install_update(shared); }

    Result<void> operator()(action::Login) const {
        return account::login(shared.account, platform::open_url);
    }
    Result<void> operator()(action::CancelLogin) const {
        account::request_login_cancel(shared.account);
        return {};
    }

    // Signing out and retrying are community operations, which the server passes on by another way.
    Result<void> operator()(action::Logout) const { return community_edition_refusal(); }
    Result<void> operator()(action::Unlink) const { return community_edition_refusal(); }
    Result<void> operator()(action::RetryOnline) const { return community_edition_refusal(); }
    Result<void> operator()(const action::Community&) const { return community_edition_refusal(); }
};

} // namespace

Result<void> handle_desktop_action(Shared& shared, const server::DesktopAction& action) {
    // The server starts in the constructor of `Application`, before `setup_app` sets this flag, so
    // an action can arrive too early. Once it is set, a change of settings may still wait in the
    // queue until the controller's thread has started.
    if (!shared.shell_ready)
        return fail("アプリを起動しています。");
    return std::visit(ActionHandler{shared}, action);
}

} // namespace quorvine::desktop
