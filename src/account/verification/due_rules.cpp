/*
 * Decides whether a recording that already has an entry needs another verification run.
 * is_entry_due first handles unfinished saves, then recordings already verified for this user, and
 * last the state and retry times of the single Riot IDs. It may read stored match data, but makes
 * no request and changes nothing.
 */
#include "account/verification/due_rules.hpp"

#include "base/overloaded.hpp"
#include "library/accounts/account_data.hpp"
#include "library/accounts/ownership.hpp"
#include "records/attribution_queries.hpp"

namespace quorvine::account {
namespace {

bool is_due_for_verification(const records::AttributionEntry& entry, const std::string& puuid,
                             std::int64_t now) {
    const auto account = entry.accounts.find(puuid);
    if (account == entry.accounts.end())
        return true;
    // A participant is due while its point of view is pending, and a retry is due from the very
    // second of next_retry_at. The states left to the last handler, such as NotParticipant and
    // NotFoundExhausted, are final.
    return match(
        account->second.participation, [](const records::ParticipationUnknown&) { return true; },
        [&](const records::Participant&) {
            return std::holds_alternative<records::PovPending>(account->second.pov);
        },
        [&](const records::MatchNotFound& waiting) { return now >= waiting.next_retry_at; },
        [&](const records::TransientError& waiting) { return now >= waiting.next_retry_at; },
        [](const auto&) { return false; });
}

/// A verified recording is looked at again only for another Riot ID that played in its match.
bool concerns_another_riot_id(const VerificationRun& run, const records::AttributionEntry& entry,
                              const std::string& verified) {
    std::vector<std::string> targets = run.puuids;
    std::erase_if(targets, [&](const std::string& puuid) {
        return puuid == verified || !is_due_for_verification(entry, puuid, run.now);
    });
    if (targets.empty())
        return false;
    // The dereference relies on a verified entry having a confirmed match id.
    const auto match =
        library::load_match_data(run.user_dir.dir, verified, *entry.match_link.confirmed_match_id);
    // Without the stored match nobody can be ruled out, so the recording counts as due.
    return !match || std::ranges::any_of(targets, [&](const std::string& puuid) {
        return records::find_player(*match, puuid);
    });
}

} // namespace

bool is_entry_due(const VerificationRun& run, const records::AttributionEntry& entry,
                  const records::OwnersFile& owners) {
    // A tentative entry marks a save that did not reach its end, so it is due whatever its
    // accounts say.
    if (entry.commit_state == records::CommitState::Tentative)
        return true;
    const auto verified = records::first_verified_account(entry, run.user_dir.authority);
    // A verified entry whose recording is not owned by this user falls through to the ordinary
    // tests below.
    if (verified && library::recording_owner(owners, entry.recording_id) == run.user_id)
        return concerns_another_riot_id(run, entry, verified->puuid);

    // While a review is awaited, repeating the search for known Riot IDs is held back; one that
    // has no account yet still makes the entry due.
    const bool awaits_review = entry.match_link.status == records::MatchLinkStatus::PendingReview;
    return std::ranges::any_of(run.puuids, [&](const std::string& puuid) {
        return awaits_review ? !entry.accounts.contains(puuid)
                             : is_due_for_verification(entry, puuid, run.now);
    });
}

} // namespace quorvine::account
