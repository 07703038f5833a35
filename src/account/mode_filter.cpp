/*
 * Applies the play-mode filter to one recording and sums up its results for the signed-in user.
 * Both operations take the attribution lock before they read who is signed in, and both pass over
 * recordings tied to another user. Applying the filter settles ownership first, then looks for
 * match data, from the caller or from the user's stored files. The library then carries out the
 * discard, unless the mode can never be known, in which case the recording is kept.
 */
#include "account/mode_filter.hpp"

#include "base/overloaded.hpp"
#include "library/accounts/account_data.hpp"
#include "library/accounts/ownership.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "library/matches/record_facts.hpp"
#include "records/attribution_queries.hpp"

namespace quorvine::account {
namespace {

using library::RecycleOutcome;

// Stored data counts only if the entry has both an account verified under this user's authority
// and a confirmed match ID.
std::optional<records::MatchData> verified_match_data(const library::CommunityUserDir& user_dir,
                                                      const records::AttributionEntry& entry) {
    const auto verified = records::first_verified_account(entry, user_dir.authority);
    if (!verified || !entry.match_link.confirmed_match_id)
        return std::nullopt;
    return library::load_match_data(user_dir.dir, verified->puuid, *entry.match_link.confirmed_match_id);
}

// Even a participant is ruled out if the point of view did not match or lacked evidence. States
// not named here fall to the last handler and count as still open.
bool is_ruled_out(const records::AccountAttribution& account) {
    return match(
        account.participation, [](const records::NotParticipant&) { return true; },
        [](const records::NotFoundExhausted&) { return true; },
        [&](const records::Participant&) {
            return std::holds_alternative<records::PovMismatch>(account.pov) ||
                   std::holds_alternative<records::PovInsufficientEvidence>(account.pov);
        },
        [](const auto&) { return false; });
}

/// No match data will ever come for such a recording, so its mode will never be known.
bool is_given_up(const records::AttributionEntry& entry) {
    // all_of is true for an empty map, so without the first test an entry with no accounts yet
    // would count as given up.
    return !entry.accounts.empty() &&
           std::ranges::all_of(entry.accounts, [](const auto& item) { return is_ruled_out(item.second); });
}

} // namespace

AccountModeFilterSummary collect_account_mode_filter(const AccountContext& context) {
    const auto commit = lock_attributions(context);
    const std::optional<std::string> user_id = signed_in_user_id(context);
    if (!user_id)
        return {};

    AccountModeFilterSummary summary{.generation = context.state->scope_generation()};
    const records::OwnersFile owners = library::load_owners_file(context.library.community_dir);
    // A set, so that an error shared by several recordings is listed once, and in sorted order.
    std::set<std::string> retry_errors;
    for (const auto& [id, record] : library::list_match_records(context.library)) {
        const auto error = json::member(record.extra, library::mode_filter_key::last_error).as_string();
        // A record without a stored filter error is left out altogether, even from the retained
        // count.
        if (!error || record.source != "public")
            continue;
        const std::optional<core::CapturedBy> captured_by = library::match_record_captured_by(record);
        // Being the owner or the capturing user is enough, but one of them must be recorded: an
        // absent value never equals user_id, so a recording with neither is skipped.
        if (library::recording_owner(owners, id) != user_id &&
            library::capturing_user(captured_by) != user_id)
            continue;
        // A recording still marked for discard contributes its error; one that ended as kept only
        // raises the count.
        if (library::is_mode_filter_discard(record))
            retry_errors.insert(*error);
        else if (library::mode_filter_value(record) == "kept")
            ++summary.retained_count;
    }
    summary.retry_errors.assign(retry_errors.begin(), retry_errors.end());
    return summary;
}

Result<RecycleOutcome> apply_account_mode_filter(const AccountContext& context,
                                                 const std::string& recording_id,
                                                 std::span<const core::MatchMode> wanted_modes,
                                                 const records::MatchData* match_data,
                                                 const library::MayContinue& may_continue) {
    const library::Library& store = context.library;
    const auto commit = lock_attributions(context);
    const std::optional<std::string> user_id = signed_in_user_id(context);
    // No signed-in user and no such record end the same way, with the recording untouched.
    const auto record = user_id ? library::find_match_record(store, recording_id) : std::nullopt;
    if (!record)
        return RecycleOutcome::Untouched;

    // An owners.json that cannot be read must not make another user's recording look like nobody's.
    const records::OwnersFile owners = TRY(library::load_owners_file_for_update(store.community_dir));
    const std::optional<std::string_view> owner = library::recording_owner(owners, recording_id);
    const std::optional<core::CapturedBy> captured_by = library::match_record_captured_by(*record);
    // Unlike in the summary, an absent owner or capturing user counts as this user. One name that
    // differs is enough to stop: a recording owned by this user but captured by another stays
    // untouched.
    if (owner.value_or(*user_id) != user_id ||
        library::capturing_user(captured_by).value_or(*user_id) != user_id)
        return RecycleOutcome::Untouched;
    const bool belongs = library::owner_allows(owners, recording_id, captured_by, *user_id);
    // A recording that owner_allows rejects goes on only if it is already marked as a discard. The
    // request carries belongs, so the library can tell the two cases apart.
    if (!belongs && !library::is_mode_filter_discard(*record))
        return RecycleOutcome::Untouched;

    library::DiscardRequest request{recording_id, wanted_modes, match_data, belongs, may_continue};
    const library::CommunityUserDir user_dir = library::community_user_dir(store, *user_id);
    const records::AttributionFile attributions = library::load_attribution_file(user_dir);
    const auto entry = attributions.entries.find(recording_id);
    // Match data from the caller takes precedence over stored data. Without an attribution entry
    // there is nothing to look up, so the request goes on as it is.
    if (match_data != nullptr || entry == attributions.entries.end())
        return library::discard_recording(store, request);

    // Used only when an owner is recorded, and the check above has made sure that this is the
    // signed-in user.
    const auto stored = owner ? verified_match_data(user_dir, entry->second) : std::nullopt;
    if (stored) {
        // The request now points into stored, which must therefore live until discard_recording
        // returns.
        request.match_data = &*stored;
    } else if (belongs && is_given_up(entry->second)) {
        // Since its mode will never be known, the recording is kept and not left waiting. A false
        // result means that it was not changed to kept, and is reported as untouched.
        const bool kept = TRY(library::keep_pending_recording(store, recording_id, may_continue));
        return kept ? RecycleOutcome::Kept : RecycleOutcome::Untouched;
    }
    // Without stored data the request still goes to the library, with match_data left null.
    return library::discard_recording(store, request);
}

} // namespace quorvine::account
