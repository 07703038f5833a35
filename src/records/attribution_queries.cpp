/*
 * Answers what an attribution entry proves about an account, reading the entry and changing
 * nothing. Each question about one account first looks it up under the asked authority. The offset
 * queries all end in `verified_pov_offset`, and the committed variants turn tentative entries away
 * before they reach it.
 */
#include "records/attribution_queries.hpp"

namespace quorvine::records {
namespace {

// Null both for an unknown account and for an entry of another authority, so callers cannot tell
// the two apart. The pointer leads into `entry` and must not outlive it.
const AccountAttribution* find_account(const AttributionEntry& entry, std::string_view puuid,
                                       AttributionAuthority authority) {
    const auto found = entry.accounts.find(puuid);
    return entry.authority == authority && found != entry.accounts.end() ? &found->second : nullptr;
}

// More matched events win outright. On a tie the mean residual must be lower by more than the
// margin: 0.10 beats 0.16 but not 0.14. A tie with either residual absent is no win, so two such
// accounts block each other.
bool clearly_beats(const PovVerified& ours, const PovVerified& theirs) {
    constexpr double residual_margin_sec = 0.05;
    if (ours.matched_events != theirs.matched_events)
        return ours.matched_events > theirs.matched_events;
    return ours.mean_residual_sec && theirs.mean_residual_sec &&
           *theirs.mean_residual_sec > *ours.mean_residual_sec + residual_margin_sec;
}

} // namespace

std::optional<double> verified_pov_offset(const AttributionEntry& entry, std::string_view puuid,
                                          AttributionAuthority authority) {
    const AccountAttribution* account = find_account(entry, puuid, authority);
    if (!account || entry.match_link.status != MatchLinkStatus::Confirmed)
        return std::nullopt;
    const auto* participant = std::get_if<Participant>(&account->participation);
    const auto* ours = std::get_if<PovVerified>(&account->pov);
    // An absent `confirmed_match_id` compares unequal to any string, so a link marked confirmed
    // without an id yields nothing here.
    if (!participant || participant->match_id != entry.match_link.confirmed_match_id || !ours)
        return std::nullopt;

    // A rival counts by its verified point of view alone, whatever its participation says. One
    // rival that is not clearly beaten is enough to withhold the offset.
    for (const auto& [other_puuid, other] : entry.accounts) {
        const auto* theirs = std::get_if<PovVerified>(&other.pov);
        if (other_puuid != puuid && theirs && !clearly_beats(*ours, *theirs))
            return std::nullopt;
    }
    return ours->offset_sec;
}

std::optional<double> committed_pov_offset(const AttributionEntry& entry, std::string_view puuid,
                                           AttributionAuthority authority) {
    if (entry.commit_state == CommitState::Tentative)
        return std::nullopt;
    return verified_pov_offset(entry, puuid, authority);
}

bool has_verified_pov(const AttributionEntry& entry, std::string_view puuid, AttributionAuthority authority) {
    return committed_pov_offset(entry, puuid, authority).has_value();
}

std::optional<VerifiedAccount> first_verified_account(const AttributionEntry& entry,
                                                      AttributionAuthority authority) {
    if (entry.commit_state == CommitState::Tentative)
        return std::nullopt;
    return first_verified_account_any(entry, authority);
}

// At most one account can pass, since two verified accounts cannot clearly beat each other. The
// map's order therefore does not affect the answer.
std::optional<VerifiedAccount> first_verified_account_any(const AttributionEntry& entry,
                                                          AttributionAuthority authority) {
    for (const auto& [puuid, account] : entry.accounts)
        if (const std::optional<double> offset = verified_pov_offset(entry, puuid, authority))
            return VerifiedAccount{puuid, *offset};
    return std::nullopt;
}

// True while a further check could still settle the account, including when nothing is recorded
// for it yet. The commit state and the match link play no part.
bool is_verification_pending(const AttributionEntry& entry, std::string_view puuid,
                             AttributionAuthority authority) {
    const AccountAttribution* account = find_account(entry, puuid, authority);
    if (!account)
        return true;
    // For a participant only the point of view is still open; a mismatch or insufficient evidence
    // counts as settled.
    if (std::holds_alternative<Participant>(account->participation))
        return std::holds_alternative<PovPending>(account->pov);
    // What stays pending is an unknown participation, a match not found so far and a transient
    // error.
    return !std::holds_alternative<NotParticipant>(account->participation) &&
           !std::holds_alternative<NotFoundExhausted>(account->participation);
}

bool is_pov_insufficient(const AttributionEntry& entry, std::string_view puuid,
                         AttributionAuthority authority) {
    const AccountAttribution* account = find_account(entry, puuid, authority);
    return account && std::holds_alternative<PovInsufficientEvidence>(account->pov);
}

bool is_match_search_exhausted(const AttributionEntry& entry, std::string_view puuid,
                               AttributionAuthority authority) {
    const AccountAttribution* account = find_account(entry, puuid, authority);
    return account && std::holds_alternative<NotFoundExhausted>(account->participation);
}

} // namespace quorvine::records
