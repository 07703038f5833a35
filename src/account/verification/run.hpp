#pragma once

#include "account/verification/verification.hpp"
#include "core/recording_meta.hpp"
#include "library/accounts/attribution_files.hpp"
#include "records/match_record.hpp"

namespace quorvine::account {

/// What stays the same through one verification run.
struct VerificationRun {
    CommunityServices services;
    std::string user_id;
    std::uint64_t account_generation = 0;
    library::CommunityUserDir user_dir;
    /// Of the user's Riot IDs, the selected one first. Never empty.
    std::vector<std::string> puuids;
    std::int64_t now = 0;
    CancelCheck abort;
    ModeFilterHook mode_filter;

    bool is_same_account() const {
        const auth::AccountScope& scope = *services.library.account_scope;
        return scope.is_current_account_generation(account_generation) &&
               scope.scope_storage_key() == user_id;
    }

    bool verify_should_stop() const { return abort() || !is_same_account(); }

    CancelCheck stop_test() const {
        return [this] { return verify_should_stop(); };
    }
};

struct RecordingToVerify {
    std::string id;
    records::MatchRecord record;
    std::optional<core::CapturedBy> captured_by;
};

/// The failure of a step after which nothing more is done or saved.
struct Stopped {};

} // namespace quorvine::account
