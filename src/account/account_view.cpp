/*
 * Flattens the account context into the one record that the dashboard gets as JSON. The shared
 * values are read under brief locks of their own, and the cached session status then decides the
 * state. Only a signed-in user whose generation is still current has the personal fields filled
 * in.
 */
#include "account/account_view.hpp"

#include "json/table.hpp"

namespace quorvine::account {
namespace {

using State = AccountViewState;

void show_user(AccountView& view, const auth::SignedIn& user) {
    // Being offline comes first: an offline user without Riot IDs is shown as OfflineGrace, not
    // NoRiotIds.
    if (user.offline_since)
        view.state = State::OfflineGrace;
    else
        view.state = user.riot_ids.empty() ? State::NoRiotIds : State::OnlineVerified;
    // A selected id that is not in the list leaves the display name unset, though `selected` is
    // still passed on below.
    const auto selected = std::ranges::find(user.riot_ids, user.selected, &auth::RiotIdSummary::rid);
    if (selected != user.riot_ids.end())
        view.display_name = auth::riot_id_text(selected->game_name, selected->tag_line);
    view.user_name = user.user_name;
    view.email = user.email;
    view.riot_ids = user.riot_ids;
    view.selected = user.selected;
    view.offline_since = user.offline_since;
    view.age_confirmed = user.age_confirmed;
    view.review_enabled = user.review && user.review->enabled;
    view.is_admin = user.is_admin;
}

} // namespace

JSON_ENUM(AccountViewState, "logged_out", "logging_in", "online_verified", "no_riot_ids", "offline_grace",
          "session_expired", "account_deleted")

JSON_RECORD(AccountView, JSON_FIELD(kind), JSON_FIELD(state), JSON_FIELD(display_name),
            JSON_FIELD(generation), JSON_FIELD(can_login), JSON_FIELD(problem), JSON_FIELD(user_name),
            JSON_FIELD(email), JSON_FIELD(riot_ids), JSON_FIELD(selected), JSON_FIELD(offline_since),
            JSON_FIELD(reason), JSON_FIELD(age_confirmed), JSON_FIELD(review_enabled), JSON_FIELD(is_admin))

AccountView build_account_view(const AccountContext& context) {
    const bool is_logging_in = context.login_cancel.lock()->has_value();
    AccountView view{.problem = context.problem.copy().text};
    if (!context.state)
        return view;

    // One copy keeps the status and its generation from the same commit; two reads could pair an
    // old user with a new generation.
    const AccountCache cache = context.state->cache.copy();
    view.generation = cache.generation;
    view.can_login = cache.restored;
    // A cached user wins over a sign-in under way. If the cache holds generation 4 and the scope
    // is at 5, this branch is still taken, and the view keeps its default state with no user
    // details.
    if (const auto* user = std::get_if<auth::SignedIn>(&cache.status)) {
        // Between a change of the account and its commit, the cached user may be the wrong one.
        if (cache.generation == context.state->scope_generation())
            show_user(view, *user);
    } else if (is_logging_in || std::holds_alternative<auth::LoggingIn>(cache.status)) {
        view.state = State::LoggingIn;
    } else if (const auto* expired = std::get_if<auth::SessionExpired>(&cache.status)) {
        view.state = State::SessionExpired;
        view.reason = expired->reason;
    } else if (std::holds_alternative<auth::AccountDeleted>(cache.status)) {
        view.state = State::AccountDeleted;
    }
    return view;
}

} // namespace quorvine::account
