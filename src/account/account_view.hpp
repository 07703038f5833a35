#pragma once

#include "account/account_context.hpp"

namespace quorvine::account {

enum class AccountViewState {
    LoggedOut,
    LoggingIn,
    OnlineVerified,
    NoRiotIds,
    OfflineGrace,
    SessionExpired,
    AccountDeleted,
};
JSON_ENUM_FORM(AccountViewState);

/// What the dashboard shows of the account.
struct AccountView {
    std::string kind = "community";
    AccountViewState state = AccountViewState::LoggedOut;
    /// The selected Riot ID, as "name#tag".
    std::optional<std::string> display_name;
    /// The dashboard sends it back with each community action.
    std::uint64_t generation = 0;
    bool can_login = false;
    std::optional<std::string> problem;
    std::optional<std::string> user_name;
    std::optional<std::string> email;
    std::vector<auth::RiotIdSummary> riot_ids;
    std::optional<std::uint32_t> selected;
    std::optional<std::int64_t> offline_since;
    std::optional<records::SignOutReason> reason;
    bool age_confirmed = false;
    bool review_enabled = false;
    bool is_admin = false;

    bool is_signed_in() const { return user_name.has_value(); }
};
JSON_RECORD_FORM(AccountView);

/// From memory alone; it waits for no work on the account.
AccountView build_account_view(const AccountContext& context);

} // namespace quorvine::account
