#pragma once

#include "records/attribution.hpp"

// An entry made by another authority than the one asked about says nothing about any account.
namespace quorvine::records {

/// The offset between match and video, when the account played in the confirmed match and its point
/// of view fits the recording clearly better than that of any other account. Tentative entries count.
std::optional<double> verified_pov_offset(const AttributionEntry& entry, std::string_view puuid,
                                          AttributionAuthority authority);
std::optional<double> committed_pov_offset(const AttributionEntry& entry, std::string_view puuid,
                                           AttributionAuthority authority);
/// False for a tentative entry.
bool has_verified_pov(const AttributionEntry& entry, std::string_view puuid, AttributionAuthority authority);

struct VerifiedAccount {
    std::string puuid;
    double offset_sec = 0;
};

/// Nothing for a tentative entry.
std::optional<VerifiedAccount> first_verified_account(const AttributionEntry& entry,
                                                      AttributionAuthority authority);
std::optional<VerifiedAccount> first_verified_account_any(const AttributionEntry& entry,
                                                          AttributionAuthority authority);

bool is_verification_pending(const AttributionEntry& entry, std::string_view puuid,
                             AttributionAuthority authority);
bool is_pov_insufficient(const AttributionEntry& entry, std::string_view puuid,
                         AttributionAuthority authority);
bool is_match_search_exhausted(const AttributionEntry& entry, std::string_view puuid,
                               AttributionAuthority authority);

} // namespace quorvine::records
