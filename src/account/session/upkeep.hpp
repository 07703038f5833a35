#pragma once

#include "account/account_context.hpp"

// Keeps the session alive and the local side in step with it. Each of these blocks, and does nothing
// for a context without a state.
namespace quorvine::account {

/// Takes up the stored session, once in a run. A failure becomes the account's problem.
void recover_account_on_start(AccountContext& context);

/// Tells the service that the user is here, and takes what it now says of the account. The stored session
/// is restored first, if that has not happened yet. A failure becomes the account's problem.
void refresh_account_online(AccountContext& context);

enum class TimerJob { LocalCheck, ServerRefresh };

/// Skipped while other work on the account is under way, and until the session has been restored. A
/// failure is left for the next tick.
void run_account_timer_job(AccountContext& context, TimerJob job);

} // namespace quorvine::account
