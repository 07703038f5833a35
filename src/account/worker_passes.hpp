#pragma once

#include "account/account_context.hpp"
#include "account/verification/verification.hpp"

// The daily sync and the verification as the library's worker runs them: when either finds the session
// gone, the local side follows at once.
namespace quorvine::account {

/// Shows how the selected Riot ID fared as the account's problem. False when there is nobody to sync for.
bool run_daily_sync(AccountContext& context);

/// Works on the first recording that is due; see `verify_account_recordings`.
Result<VerifyOutcome> run_verification_pass(AccountContext& context, const CancelCheck& abort,
                                            std::int64_t now, const ModeFilterHook& mode_filter);

} // namespace quorvine::account
