/*
 * Saves a decision into the attribution and owners files and keeps the stored match data in step
 * with them. save_decision takes the commit lock, checks the account and the owner, loads both
 * files and hands them to a Ledger, which writes them in an order that depends on the kind of
 * decision. That order matters, because a save can be cut short between two files.
 */
#include "account/verification/saving.hpp"

#include "library/accounts/account_data.hpp"
#include "library/accounts/ownership.hpp"
#include "library/filter/recycle.hpp"
#include "records/attribution_queries.hpp"

namespace quorvine::account {
namespace {

/// The two management files, as read under the commit lock, and the ways of saving into them.
class Ledger {
public:
    Ledger(const VerificationRun& run, const RecordingToVerify& recording, records::OwnersFile owners,
           records::AttributionFile attributions)
        : run_(run),
          recording_(recording),
          owners_(std::move(owners)),
          attributions_(std::move(attributions)) {
        // Copied now because save_entry overwrites the entry, while drop_previous_match_data still
        // needs the earlier one.
        if (const auto found = attributions_.entries.find(recording.id); found != attributions_.entries.end())
            previous_ = found->second;
    }

    Result<void> save_entry(records::AttributionEntry entry,
                            records::CommitState state = records::CommitState::Committed) {
        // The in-memory file is changed along with the disk, so later steps see the new entry.
        entry.commit_state = state;
        attributions_.entries[recording_.id] = std::move(entry);
        return library::save_attribution_file(run_.user_dir, attributions_);
    }

    // Keeping the recording comes first: if that fails, the entry is not saved as settled and the
    // old one stays in the file.
    Result<void> save_settled(const records::AttributionEntry& entry) {
        // Its mode will never be known now, and a recording is not discarded on a guess.
        if (run_.mode_filter &&
            library::owner_allows(owners_, recording_.id, recording_.captured_by, run_.user_id))
            TRY(library::keep_pending_recording(run_.services.library, recording_.id,
                                                [&] { return !run_.verify_should_stop(); }));
        TRY(save_entry(entry));
        TRY(release_ownership());
        // Must follow save_entry, so that this recording's old entry no longer counts as showing
        // the match. Passing no account means that an earlier verified one is not spared.
        drop_previous_match_data(std::nullopt);
        return {};
    }

    /// Cut short anywhere, this leaves a tentative entry, which the next start finishes or undoes.
    Result<void> save_verified(const records::AttributionEntry& entry, const records::MatchData& match) {
        // Requires an entry with a verified account, which decide_point_of_view ensures for
        // Verified.
        const std::string puuid = records::first_verified_account_any(entry, entry.authority).value().puuid;
        // The tentative entry goes first and the committed one last, around the match data and the
        // owner. If a step between them fails, the entry stays Tentative, and is_entry_due reports
        // such an entry as due.
        TRY(save_entry(entry, records::CommitState::Tentative));
        TRY(library::save_match_data_tentative(run_.user_dir.dir, puuid, match));
        library::claim_recording_owner(owners_, recording_.id, run_.user_id);
        TRY(save_owners());
        TRY(library::commit_match_data(run_.user_dir.dir, puuid, match.match_id));
        TRY(save_entry(entry));

        drop_previous_match_data(puuid);
        // The verification is already committed here, so a match list that cannot be written does
        // not turn it into a failure.
        library::write_match_list(run_.user_dir, owners_, run_.user_id, puuid).ignore();
        return {};
    }

private:
    Result<void> save_owners() const {
        return library::save_owners_file(run_.services.library.community_dir, owners_);
    }

    Result<void> release_ownership() {
        // The owner is cleared before the failed Riot IDs are recorded, and one write covers both
        // changes. For a recording captured by a known user, no failed Riot IDs are noted.
        bool changed = library::clear_recording_owner(owners_, recording_.id, run_.user_id);
        if (!recording_.captured_by || !std::holds_alternative<core::CapturedByUser>(*recording_.captured_by))
            changed |= library::record_failed_riot_ids(owners_, recording_.id, run_.user_id, run_.puuids);
        return changed ? save_owners() : Result<void>();
    }

    /// The account for which the recording was verified before keeps the match only if another recording
    /// shows it.
    void drop_previous_match_data(const std::optional<std::string>& now_verified) const {
        // Nothing is dropped when the recording was not verified before or is verified for the
        // same account again.
        const auto before = records::first_verified_account(previous_, run_.user_dir.authority);
        if (!before || before->puuid == now_verified)
            return;
        const std::string& match_id = *previous_.match_link.confirmed_match_id;
        // Two recordings can show one match; its data stays for the account as long as another
        // entry confirms it.
        if (library::attribution_confirms_match_for_account(attributions_, before->puuid, match_id))
            return;
        library::remove_match_data(run_.user_dir.dir, before->puuid, match_id).ignore();
        library::write_match_list(run_.user_dir, owners_, run_.user_id, before->puuid).ignore();
    }

    const VerificationRun& run_;
    const RecordingToVerify& recording_;
    records::OwnersFile owners_;
    records::AttributionFile attributions_;
    records::AttributionEntry previous_;
};

} // namespace

Result<bool> save_decision(const VerificationRun& run, const RecordingToVerify& recording,
                           const VerifyDecision& decision, const records::MatchData* match) {
    // Held until the function returns, so that loading, changing and saving the files form one
    // step. The account is checked after the lock is taken, since it may have changed while
    // waiting.
    const auto commit = run.services.community.lock_commit();
    if (!run.is_same_account())
        return false;
    records::OwnersFile owners =
        TRY(library::load_owners_file_for_update(run.services.library.community_dir));
    // A recording without an owner passes as the user's own. One owned by somebody else is left
    // alone, and false tells the caller that nothing was saved.
    if (library::recording_owner(owners, recording.id).value_or(run.user_id) != run.user_id)
        return false;
    records::AttributionFile attributions = TRY(library::load_attribution_file_for_update(run.user_dir));

    Ledger ledger(run, recording, std::move(owners), std::move(attributions));
    switch (decision.kind) {
    case VerifyDecision::Kind::Waiting:
        TRY(ledger.save_entry(decision.entry));
        break;
    case VerifyDecision::Kind::Settled:
        TRY(ledger.save_settled(decision.entry));
        break;
    case VerifyDecision::Kind::Verified:
        // For a Verified decision the caller must pass a match; the other kinds do not use the
        // pointer.
        TRY(ledger.save_verified(decision.entry, *match));
        break;
    }
    return true;
}

} // namespace quorvine::account
