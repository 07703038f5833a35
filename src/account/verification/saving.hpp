#pragma once

#include "account/verification/decision.hpp"

namespace quorvine::account {

/// Saves under the commit lock. False, with nothing written, when the account has changed or the
/// recording has meanwhile become another user's. `match` is null unless one was found.
Result<bool> save_decision(const VerificationRun& run, const RecordingToVerify& recording,
                           const VerifyDecision& decision, const records::MatchData* match);

} // namespace quorvine::account
