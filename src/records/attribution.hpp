#pragma once

#include "base/result.hpp"
#include "records/authority.hpp"
#include "records/checks.hpp"
#include "json/form.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvine::records {

/// An entry is tentative between the two steps that save it together with its match data.
enum class CommitState { Committed, Tentative };
JSON_ENUM_FORM(CommitState);

enum class MatchLinkStatus { Unlinked, Confirmed, PendingReview };
JSON_ENUM_FORM(MatchLinkStatus);

struct MatchLink {
    std::optional<std::string> log_match_id;
    std::optional<std::string> confirmed_match_id;
    MatchLinkStatus status = MatchLinkStatus::Unlinked;
    /// The matches that all fit, while the link awaits review.
    std::vector<std::string> candidate_match_ids;

    bool operator==(const MatchLink&) const = default;
};
JSON_RECORD_FORM(MatchLink);

struct AccountAttribution {
    ParticipationCheck participation;
    PovCheck pov;

    bool operator==(const AccountAttribution&) const = default;
};
JSON_RECORD_FORM(AccountAttribution);

struct AttributionEntry {
    std::string recording_id;
    AttributionAuthority authority = AttributionAuthority::Community;
    CommitState commit_state = CommitState::Committed;
    MatchLink match_link;
    /// By puuid.
    std::map<std::string, AccountAttribution, std::less<>> accounts;

    bool operator==(const AttributionEntry&) const = default;
};
JSON_RECORD_FORM(AttributionEntry);

/// Which recordings belong to which of one user's game accounts: attributions.json.
struct AttributionFile {
    std::uint32_t version = 1;
    AttributionAuthority authority = AttributionAuthority::Community;
    /// By recording id.
    std::map<std::string, AttributionEntry, std::less<>> entries;

    bool operator==(const AttributionFile&) const = default;
};
JSON_RECORD_FORM(AttributionFile);

Result<AttributionFile> parse_attribution_file(std::string_view bytes);

} // namespace quorvine::records
