/*
 * Runs the recording loop on one thread: wait briefly for a command, apply it, then take a turn
 * that moves the engine and the follower on and publishes their notices. A change goes to the
 * settings file first, and reaches the engine and the status only if that succeeds. Changes of the
 * save folder or the recording settings also need `settings_lock` and no open recording. Quitting
 * stops the recording, waits a limited time for files to close and then empties the command queue.
 */
#include "desktop/controller.hpp"

#include "base/overloaded.hpp"
#include "core/recording_recovery.hpp"
#include "core/save_folder.hpp"
#include "desktop/capture_settings.hpp"
#include "library/filter/import.hpp"
#include "platform/files.hpp"

#include <thread>

namespace quorvine::desktop {
namespace {

using std::chrono::steady_clock;

constexpr std::chrono::milliseconds quit_step(50);

/// A separator at the end makes no difference.
bool is_same_folder(const Path& a, const Path& b) {
    // Appending an empty name adds a separator where there is none, so "rec" and "rec/" both
    // compare as "rec/".
    return a / "" == b / "";
}

} // namespace

// The order of the members matters: `config()` and `capture_config()` read `shared_` and
// `config_file_`, which must exist before `engine_`, and the follower is given the engine.
Controller::Controller(Shared& shared, ConfigFile config_file, Path log_path, ControllerHooks hooks)
    : shared_(shared),
      config_file_(std::move(config_file)),
      game_probe_(std::move(hooks.game_probe)),
      engine_(config().save_dir, capture_config(), with_mode_gate(std::move(hooks.engine)),
              shared.options.free_space_floor),
      follower_(engine_, std::move(log_path), shared.options.waits.post_match_tail),
      tray_status_(shared) {
    core::EngineNotices notices;
    engine_.open_save_dir(notices);
    std::vector<std::string> recovery_warnings;
    // Recovered recordings are announced like ones that have just finished, so they take the same
    // way through `publish`.
    for (core::RecordingMeta& record :
         core::recover_interrupted_recordings(config().save_dir, recovery_warnings))
        notices.emplace_back(core::RecordingFinished{std::move(record)});
    for (std::string& warning : recovery_warnings)
        notices.emplace_back(core::EngineWarning{std::move(warning)});
    publish(notices);
}

void Controller::run() {
    while (true) {
        // The wait ends early when a command comes, and otherwise after one turn's length, so the
        // turns go on without commands.
        if (std::optional<ControllerCommand> command =
                shared_.commands.receive_for(shared_.options.waits.turn)) {
            ChangeRequest* request = std::get_if<ChangeRequest>(&*command);
            if (!request)
                return quit();
            Result<void> outcome = apply(request->change);
            // The status comes before the reply, so that a caller who reads it right after waiting
            // finds the change. After a failed change it shows the settings still in force.
            shared_.status.lock()->show_config(config());
            request->reply.set_value(std::move(outcome));
        }
        run_turn(steady_clock::now());
    }
}

void Controller::run_turn(MatchFollower::Instant now) {
    core::EngineNotices notices;
    engine_.finalize_ended_recording(notices);
    engine_.watch_free_space();
    follower_.follow(game_probe_(), now, notices);
    engine_.finalize_finished_recordings(notices);
    // Published last, so that the tray status tells of the state after all the steps, including
    // whether this turn saw the game.
    publish(notices);
}

Result<void> Controller::apply(const SettingChange& change) {
    // The last three settings only need the file, and `run` then shows them in the status. The
    // first two concern the engine as well.
    return match(
        change, [&](const SetSaveDir& set) { return set_save_dir(set.path); },
        [&](const SetRecordingSettings& set) { return set_recording_settings(set.settings); },
        [&](const SetGuestTheme& set) { return config_file_.apply_guest_theme(set.theme); },
        [&](const SetStorageLimit& set) { return config_file_.apply_storage_limit(set.gb); },
        [&](const SetKillreelDiscord& set) { return config_file_.apply_killreel_discord(set.enabled); });
}

// A library pass holds the lock for as long as its import takes, which need not end before a game has
// started and logged its match. A game is judged new by the moment it is first seen, so the turns go on
// while the change waits; a match that begins meanwhile is recorded, and the change is then refused.
std::unique_lock<TimedMutex> Controller::wait_for_settings_lock() {
    std::unique_lock lock(shared_.settings_lock, std::defer_lock);
    // Each failed try takes up to one turn's length, in place of the wait in `run`. No command is
    // received meanwhile, so a `Quit` stays in the queue until this change is done.
    while (!lock.try_lock_for(shared_.options.waits.turn))
        run_turn(steady_clock::now());
    return lock;
}

Result<void> Controller::set_save_dir(const Path& path) {
    const std::unique_lock settings_lock = wait_for_settings_lock();
    // Asked only once the lock is held, since the turns run while waiting may have started a
    // recording.
    if (has_open_recordings())
        return fail("録画の保存が終わってから保存先を変更してください。");
    if (is_same_folder(path, config().save_dir))
        return {};
    if (const Result<void> created = platform::create_folders(path); !created)
        return fail("新しい保存先を開けません: " + core::describe_save_folder_error(path, created.error()),
                    created.error().kind);

    // The worker looks at the current folder only, so this is the old one's last chance.
    TRY(library::mode_filter_pass(shared_.account.library, config().save_dir)
            .context("現在の保存先の録画を取り込めません: "));
    TRY(config_file_.apply_save_dir(path));
    // Reached only when the file has been written; after a failure the engine stays with the old
    // folder, as the file does.
    engine_.set_save_dir(path);
    const auto status = shared_.status.lock();
    status->show_config(config());
    // These figures belong to the old folder. They go under the same status lock that shows the
    // new one, so no reader sees the two mixed.
    status->storage.used_bytes.reset();
    status->storage.cleanup_problem.reset();
    return {};
}

Result<void> Controller::set_recording_settings(const core::RecordingSettings& settings) {
    const std::unique_lock settings_lock = wait_for_settings_lock();
    if (has_open_recordings())
        return fail("録画の保存が終わってから録画設定を変更してください。");

    const bool av1_available = shared_.status.lock()->av1_available;
    TRY(config_file_.apply_recording_settings(settings, av1_available));
    // Derived from `config()`, which holds the new settings only after the line above has
    // succeeded.
    engine_.set_capture_config(capture_config());
    shared_.status.lock()->show_config(config());
    return {};
}

void Controller::quit() {
    quitting_ = true;
    // Tells of the quitting before the wait below, which can last as long as `quit_limit`.
    publish({});

    core::EngineNotices notices;
    engine_.stop_recording("アプリ終了");
    const steady_clock::time_point deadline = steady_clock::now() + shared_.options.waits.quit_limit;
    // Ends as soon as nothing is open. A recording that never closes cannot hold up the exit
    // beyond the deadline; it is reported as a warning instead.
    while (has_open_recordings() && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(quit_step);
        engine_.finalize_finished_recordings(notices);
    }
    if (has_open_recordings())
        notices.emplace_back(core::EngineWarning{
            fmt::format("{} 件の録画が時間内に閉じ終わらなかった", engine_.finishing_count())});
    publish(notices);

    // Dropping the waiting requests releases whoever waits for their replies.
    shared_.commands.close();
    // Each request taken out is destroyed unanswered, which breaks its promise and wakes
    // `wait_for_reply` with an error.
    while (shared_.commands.try_receive()) {
    }
}

recorder::CaptureConfig Controller::capture_config() const {
    return capture_config_from_settings(config().recording, shared_.options.game_process);
}

core::EngineHooks Controller::with_mode_gate(core::EngineHooks hooks) const {
    // Reads the modes at each call, so a change of settings needs no new hook. It captures `this`,
    // so the controller must stay where it is.
    hooks.mode_gate = [this](const std::optional<std::string>& game_mode) {
        return match_mode_gate(config().recording.modes, game_mode);
    };
    return hooks;
}

void Controller::publish(const core::EngineNotices& notices) {
    tray_status_.update_tray_status(engine_, {.game_running = follower_.sees_game(), .quitting = quitting_},
                                    notices);
}

} // namespace quorvine::desktop
