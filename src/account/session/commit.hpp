#pragma once

#include "account/account_context.hpp"

namespace quorvine::account {

/// Makes the local side follow the session: the library's storage area, the account cache, and the files of
/// removed Riot IDs and deleted accounts. It ends every path that may have changed the session. It fails,
/// with a sentence for the user, only while a deleted account's folder cannot be removed.
Result<void> commit_community_state(AccountState& state);

/// Commits whatever the outcome of a call was. The call's own failure is reported before the commit's.
template <class T>
Result<void> commit_after(AccountState& state, const auth::AuthResult<T>& outcome) {
    Result<void> committed = commit_community_state(state);
    if (!outcome)
        return fail(auth::community_error_message(outcome.error()));
    return committed;
}

} // namespace quorvine::account
