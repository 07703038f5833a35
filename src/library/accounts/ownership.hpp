#pragma once

#include "core/recording_meta.hpp"
#include "records/attribution.hpp"
#include "records/owners.hpp"

#include <span>

// Who owns a recording, and which game accounts have been tried on it in vain. All in memory.
namespace quorvine::library {

std::optional<std::string_view> capturing_user(const std::optional<core::CapturedBy>& captured_by);
std::optional<std::string_view> recording_owner(const records::OwnersFile& owners, std::string_view id);

/// Whether the game account has been tried on the recording in vain.
bool account_attribution_exists(const records::OwnersFile& owners, std::string_view id,
                                std::string_view user_id, std::string_view puuid);
/// False for no accounts.
bool all_riot_ids_failed(const records::OwnersFile& owners, std::string_view id, std::string_view user_id,
                         std::span<const std::string> puuids);

/// A recording is its owner's or, failing that, the user's who was signed in when it was made. One that
/// is nobody's is open to every user who has an account left to try.
bool may_verify_recording(const records::OwnersFile& owners, std::string_view id,
                          const std::optional<core::CapturedBy>& captured_by, std::string_view user_id,
                          std::span<const std::string> puuids);

/// Whether the user's settings may discard the recording: the user made it, and nobody else owns it.
bool owner_allows(const records::OwnersFile& owners, std::string_view id,
                  const std::optional<core::CapturedBy>& captured_by, std::string_view user_id);

/// Replaces any earlier owner, and forgets the user's failures.
void claim_recording_owner(records::OwnersFile& owners, const std::string& id, const std::string& user_id);

// These two say whether they changed anything.
bool clear_recording_owner(records::OwnersFile& owners, std::string_view id, std::string_view user_id);
bool record_failed_riot_ids(records::OwnersFile& owners, const std::string& id, const std::string& user_id,
                            std::span<const std::string> puuids);

/// Whether a committed entry shows this match from the account's point of view.
bool attribution_confirms_match_for_account(const records::AttributionFile& attributions,
                                            std::string_view puuid, std::string_view match_id);

} // namespace quorvine::library
