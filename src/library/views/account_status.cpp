/*
 * Reports the state of the sign-in together with counts of the recordings that still wait or
 * failed to be verified for the account. Each listed id is first classed from the attribution and
 * owners files, and only one with something to report has its record read, which can still rule it
 * out. The account state and the scope are read separately, so their generations are compared
 * before anything is counted.
 */
#include "library/views/account_status.hpp"

#include "library/accounts/ownership.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library/matches/record_facts.hpp"
#include "library/scope/current_scope.hpp"
#include "records/attribution_queries.hpp"

namespace quorvine::library {
namespace {

// A recording adds to one of these at most, because `counter_for` picks a single member.
struct StatusCounts {
    std::uint64_t pending = 0;
    std::uint64_t insufficient_pov = 0;
    std::uint64_t not_found = 0;
};

using Counter = std::uint64_t StatusCounts::*;

/// Null when there is nothing to report.
Counter counter_for(const records::AttributionEntry& entry, bool is_owned, const CurrentScope& scope) {
    const records::AttributionAuthority authority = scope.user_dir.authority;
    // An owned recording that is verified for another account is settled, so it is no concern of
    // this one. Without an owner, that verification does not end the matter and the checks below
    // still decide.
    const auto verified = records::first_verified_account(entry, authority);
    if (is_owned && verified && verified->puuid != scope.puuid())
        return nullptr;
    // The order decides where an entry counts that meets more than one condition: a lacking point
    // of view comes before an exhausted search, and both come before pending.
    if (records::is_pov_insufficient(entry, scope.puuid(), authority))
        return &StatusCounts::insufficient_pov;
    if (records::is_match_search_exhausted(entry, scope.puuid(), authority))
        return &StatusCounts::not_found;
    return records::is_verification_pending(entry, scope.puuid(), authority) ? &StatusCounts::pending
                                                                             : nullptr;
}

StatusCounts account_status_counts(const Library& library, const CurrentScope& scope) {
    const records::AttributionFile attributions = load_attribution_file(scope.user_dir);
    const records::OwnersFile owners = load_owners_file(library.community_dir);
    StatusCounts counts;
    for (const std::string& id : list_match_ids(library)) {
        const auto entry = attributions.entries.find(id);
        // A recording that has no attribution entry yet counts as pending.
        const Counter counter =
            entry == attributions.entries.end()
                ? &StatusCounts::pending
                : counter_for(entry->second, recording_owner(owners, id).has_value(), scope);
        // Most recordings are verified, and their records need not be read.
        if (!counter)
            continue;
        const std::optional<records::MatchRecord> record = load_visible_match_record(library, id);
        // The account is offered as the only candidate, through a span over the id inside `scope`,
        // which outlives the call.
        if (record && !is_mode_filter_discard(*record) &&
            may_verify_recording(owners, id, match_record_captured_by(*record), scope.user_id,
                                 std::span(&scope.puuid(), 1)))
            ++(counts.*counter);
    }
    return counts;
}

std::string_view state_name(const auth::ScopeAccount& account) {
    // The names stand in the order of the variant's alternatives, since the index picks them. The
    // assertion catches a missing name but not a changed order, which would compile and report the
    // wrong state.
    constexpr std::string_view names[] = {"logged_out", "logging_in", "online_verified", "offline_grace",
                                          "session_expired"};
    static_assert(std::size(names) == std::variant_size_v<auth::ScopeAccount>);
    return names[account.index()];
}

} // namespace

json::Value auth_status_json(const Library& library) {
    const auto [generation, account] = library.account_scope->scope_state();
    const auth::ScopeIdentity* identity = auth::identity_of(account);
    const auto* expired = std::get_if<auth::SessionExpired>(&account);
    const std::optional<CurrentScope> scope = current_scope_dir(library);
    // Should the account change between the two reads, the counts would belong to another
    // generation than the state reported beside them, so they stay at zero. They are zero without
    // a scope too.
    const StatusCounts counts =
        scope && scope->generation == generation ? account_status_counts(library, *scope) : StatusCounts();
    return json::Object{
        {"state", state_name(account)},
        {"reason", expired ? json::name_of(expired->reason) : json::Value()},
        {"display_name", identity ? identity->display_name : std::nullopt},
        {"pending_count", counts.pending},
        {"insufficient_pov_count", counts.insufficient_pov},
        {"not_found_count", counts.not_found},
        {"generation", generation},
    };
}

} // namespace quorvine::library
