/*
 * Answers who owns a recording, who may verify it and which accounts have failed on it, from an
 * owners file already in memory. The functions that change it do so in place and leave saving to
 * the caller. A recorded owner outweighs the user who captured the recording, and failed accounts
 * matter only when neither is known.
 */
#include "library/accounts/ownership.hpp"

#include "base/digest.hpp"
#include "records/attribution_queries.hpp"

#include <algorithm>

namespace quorvine::library {

using records::OwnersFile;

std::optional<std::string_view> capturing_user(const std::optional<core::CapturedBy>& captured_by) {
    if (const auto* user = captured_by ? std::get_if<core::CapturedByUser>(&*captured_by) : nullptr)
        return user->user_id;
    return std::nullopt;
}

// Gives nothing both for an unknown recording and for one that has only failures noted. The view
// points into `owners`, so it must not be used after that owner is changed or erased.
std::optional<std::string_view> recording_owner(const OwnersFile& owners, std::string_view id) {
    const auto found = owners.recordings.find(id);
    if (found == owners.recordings.end())
        return std::nullopt;
    return found->second.owner;
}

bool account_attribution_exists(const OwnersFile& owners, std::string_view id, std::string_view user_id,
                                std::string_view puuid) {
    const auto recording = owners.recordings.find(id);
    if (recording == owners.recordings.end())
        return false;
    const auto& failed_users = recording->second.failed_users;
    const auto failed = failed_users.find(user_id);
    // Failed accounts are stored as the SHA-256 of their puuid, so a lookup has to hash in the
    // same way as `record_failed_riot_ids`.
    return failed != failed_users.end() && failed->second.contains(sha256_hex(puuid));
}

bool all_riot_ids_failed(const OwnersFile& owners, std::string_view id, std::string_view user_id,
                         std::span<const std::string> puuids) {
    // Without the first test an empty list would count as all failed, since all_of is true for an
    // empty range.
    return !puuids.empty() && std::ranges::all_of(puuids, [&](const std::string& puuid) {
        return account_attribution_exists(owners, id, user_id, puuid);
    });
}

bool may_verify_recording(const OwnersFile& owners, std::string_view id,
                          const std::optional<core::CapturedBy>& captured_by, std::string_view user_id,
                          std::span<const std::string> puuids) {
    if (puuids.empty())
        return false;
    // The first answer known decides. If A captured the recording and B owns it, B may verify it
    // and A may not, and earlier failures are not asked about.
    if (const auto owner = recording_owner(owners, id))
        return owner == user_id;
    if (const auto maker = capturing_user(captured_by))
        return maker == user_id;
    return !all_riot_ids_failed(owners, id, user_id, puuids);
}

bool owner_allows(const OwnersFile& owners, std::string_view id,
                  const std::optional<core::CapturedBy>& captured_by, std::string_view user_id) {
    // A missing owner passes, but a missing capturing user does not: an empty optional never
    // equals `user_id`.
    return recording_owner(owners, id).value_or(user_id) == user_id && capturing_user(captured_by) == user_id;
}

void claim_recording_owner(OwnersFile& owners, const std::string& id, const std::string& user_id) {
    records::RecordingOwnership& ownership = owners.recordings[id];
    ownership.owner = user_id;
    // Failures of other users stay on the recording.
    ownership.failed_users.erase(user_id);
}

bool clear_recording_owner(OwnersFile& owners, std::string_view id, std::string_view user_id) {
    const auto found = owners.recordings.find(id);
    if (found == owners.recordings.end() || found->second.owner != user_id)
        return false;
    found->second.owner.reset();
    // An entry with neither owner nor failures says nothing, so it goes. One with failures must
    // stay, or those accounts would be tried again.
    if (found->second.failed_users.empty())
        owners.recordings.erase(found);
    return true;
}

bool record_failed_riot_ids(OwnersFile& owners, const std::string& id, const std::string& user_id,
                            std::span<const std::string> puuids) {
    bool changed = false;
    // The entry is created inside the loop, so an empty `puuids` leaves no blank one behind. A
    // puuid already noted does not count as a change, yet the remaining ones are still inserted.
    for (const std::string& puuid : puuids)
        changed |= owners.recordings[id].failed_users[user_id].insert(sha256_hex(puuid)).second;
    return changed;
}

bool attribution_confirms_match_for_account(const records::AttributionFile& attributions,
                                            std::string_view puuid, std::string_view match_id) {
    return std::ranges::any_of(attributions.entries, [&](const auto& item) {
        return item.second.match_link.confirmed_match_id == match_id &&
               records::has_verified_pov(item.second, puuid, records::AttributionAuthority::Community);
    });
}

} // namespace quorvine::library
