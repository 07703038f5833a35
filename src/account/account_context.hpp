#pragma once

#include "account/sync/daily_sync.hpp"
#include "core/recording_meta.hpp"

#include <set>
#include <stop_token>

namespace quorvine::account {

struct AccountSetup {
    Path library_root;
    auth::ClientConfig client;
    std::shared_ptr<auth::SessionStore> session_store;
    platform::WallClock clock = platform::utc_now;
};

/// What the last commit saw, and what it left for the next.
struct AccountCache {
    auth::CommunitySessionState status;
    /// Of the account scope.
    std::uint64_t generation = 0;
    /// Deleted users whose folders are still to be removed.
    std::set<std::string> pending_purge;
    /// Users who asked for their folders to outlive their accounts.
    std::set<std::string> keep_user_ids;
    /// The stored session has been looked at.
    bool restored = false;
};

struct AccountState {
    AccountState(const library::Library& store, auth::CommunityClient client,
                 std::shared_ptr<auth::SessionStore> session_store, const platform::WallClock& wall_clock);

    library::Library library;
    platform::WallClock clock;
    auth::CommunityManager community;
    DailySync daily_sync;
    MatchDataCooldown match_data_cooldown;
    /// Lets one of the timer jobs, the refresh, a sign-in or a community action work at a time.
    std::mutex job_permit;
    /// Held only to copy, so that the account view never waits. It is taken after the commit lock.
    Guarded<AccountCache> cache;

    CommunityServices services() { return {library, community, match_data_cooldown}; }
    std::uint64_t scope_generation() const { return library.account_scope->scope_generation(); }
};

/// The sentence that the dashboard shows beside the account.
struct AccountProblem {
    std::optional<std::string> text;
    /// What the daily sync last put there, and may therefore take away.
    std::optional<std::string> sync_notice;
};

/// The account side of the application. Any thread may use it.
struct AccountContext {
    const library::Library library;
    /// Null when the service's address is not usable; `problem` then says so, and nothing else happens.
    const std::unique_ptr<AccountState> state;
    /// Present while a sign-in is under way.
    Guarded<std::optional<std::stop_source>> login_cancel;
    Guarded<AccountProblem> problem;
};

/// Repairs what a crash left in the library. Neither the stored session nor the network is touched yet.
AccountContext new_account_state(AccountSetup setup);

/// Never null: without a state it fails with a sentence for the user.
Result<AccountState*> require_state(const AccountContext& context);

void set_account_problem(AccountContext& context, std::optional<std::string> text);

std::optional<std::string> signed_in_user_id(const AccountContext& context);

/// Whom a recording that starts now is made by.
core::CapturedBy captured_by_hook(const AccountContext& context);

/// Keeps the account and the attributions from changing. Without a state nothing changes them, and the
/// lock is empty.
auth::CommunityManager::CommitLock lock_attributions(const AccountContext& context);

} // namespace quorvine::account
