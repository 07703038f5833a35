/*
 * Runs the account work of the desktop app on detached threads and guards community actions that
 * must not disturb a game. start_account_tasks starts the restore and two timers, and
 * spawn_account_refresh adds a single refresh on demand. All threads use the same Shared by
 * reference, so it has to live as long as they run.
 */
#include "desktop/account_tasks.hpp"

#include "account/session/upkeep.hpp"
#include "base/log.hpp"
#include "base/version.hpp"
#include "platform/folders.hpp"
#include "platform/thread.hpp"

namespace quorvine::desktop {
namespace {

using account::TimerJob;
using std::chrono::steady_clock;

/// The first tick comes after one period, and ticks that were missed are skipped.
[[noreturn]] void account_timer_task(Shared& shared, std::chrono::milliseconds period, TimerJob job) {
    const steady_clock::time_point start = steady_clock::now();
    while (true) {
        // Sleeping to the next multiple of the period keeps ticks from drifting. With a period of
        // 60 s, a job that runs from 60 to 130 s leaves 130 % 60 = 10, so the next tick comes 50 s
        // later, at 180. The period must not be zero.
        std::this_thread::sleep_for(period - (steady_clock::now() - start) % period);
        try {
            account::run_account_timer_job(shared.account, job);
        } catch (const std::exception& exception) {
            // A failed job is only logged, so that the loop goes on to the next tick.
            log_line("account timer failed: {}", exception.what());
        }
    }
}

Result<void> start_account_timer(Shared& shared, std::chrono::milliseconds period, TimerJob job) {
    const auto task = [&shared, period, job] { account_timer_task(shared, period, job); };
    TRY(platform::Thread::start("account timer", task)).detach();
    return {};
}

bool is_ai_review(const server::CommunityAction& operation) {
    return std::holds_alternative<server::community::ReviewMatch>(operation) ||
           std::holds_alternative<server::community::ReviewVideo>(operation);
}

} // namespace

account::AccountSetup account_setup(const Services& services) {
    return {.library_root = library::default_library_root(),
            .client = {.base_url = services.community_url,
                       .app_version = std::string(app_version),
                       .ca_file = services.ca_file},
            .session_store = std::make_shared<auth::CredentialSessionStore>()};
}

Result<void> start_account_tasks(Shared& shared) {
    // The restore is not waited for; the first timer job follows a minute later. If a later start
    // fails, the error is returned while the threads already started keep running.
    const auto recover = [&shared] { account::recover_account_on_start(shared.account); };
    TRY(platform::Thread::start("account restore", recover)).detach();
    TRY(start_account_timer(shared, std::chrono::minutes(1), TimerJob::LocalCheck));
    return start_account_timer(shared, std::chrono::minutes(15), TimerJob::ServerRefresh);
}

void spawn_account_refresh(Shared& shared) {
    if (!shared.account.state)
        return;
    const auto refresh = [&shared] { account::refresh_account_online(shared.account); };
    // There is no result to return, so a thread that cannot start is only logged.
    if (Result<platform::Thread> thread = platform::Thread::start("account refresh", refresh))
        thread->detach();
    else
        log_line("account refresh failed: {}", thread.error());
}

account::CommunityActionResult guarded_community_action(Shared& shared, std::uint64_t generation,
                                                        const server::CommunityAction& operation) {
    if (is_ai_review(operation)) {
        // The lock is held for this check only and is released before the action runs, so the
        // action does not block others who need the status.
        const auto status = shared.status.lock();
        if (status->game_running || status->recording || status->quitting)
            return fail("AI レビューは VALORANT を閉じてから実行してください。");
    }
    // The check is passed as a function, so the state of the machine can be asked when it matters
    // and is not fixed here.
    const account::ReplayAccess replays{shared.replay_reader, platform::local_data_folder(),
                                        [&shared] { return is_machine_free(shared); }};
    return account::handle_community_action(shared.account, generation, operation, replays);
}

} // namespace quorvine::desktop
