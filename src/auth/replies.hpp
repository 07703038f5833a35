#pragma once

#include "base/secret.hpp"
#include "json/form.hpp"
#include "json/value.hpp"

// What the service answers about accounts and matches. Times are Unix seconds, and every `expires_at` is
// the session's expiry as the service now sets it.
namespace quorvine::auth {

struct CommunityUser {
    std::string id;
    std::string name;
    std::optional<std::string> email;
    bool is_admin = false;

    bool operator==(const CommunityUser&) const = default;
};
JSON_RECORD_FORM(CommunityUser);

struct ExchangeResult {
    Secret session_token;
    std::int64_t expires_at = 0;
    CommunityUser user;
};
JSON_RECORD_FORM(ExchangeResult);

struct RegisteredRiotId {
    /// The service's number for this registration.
    std::uint32_t rid = 0;
    std::string puuid;
    std::string game_name;
    std::string tag_line;
    std::string region;
    std::int64_t consented_at = 0;

    bool operator==(const RegisteredRiotId&) const = default;
};
JSON_RECORD_FORM(RegisteredRiotId);

/// A Riot ID as players write it: the game name, "#" and the tag line.
std::string riot_id_text(std::string_view game_name, std::string_view tag_line);

struct ReviewAllowance {
    bool enabled = false;
    std::string month;
    std::uint32_t used = 0;
    std::uint32_t limit = 0;
    std::uint32_t remaining = 0;

    bool operator==(const ReviewAllowance&) const = default;
};
JSON_RECORD_FORM(ReviewAllowance);

struct MeResult {
    CommunityUser user;
    std::vector<RegisteredRiotId> riot_ids;
    ReviewAllowance review;
    bool age_confirmed = false;
    std::int64_t expires_at = 0;
};
JSON_RECORD_FORM(MeResult);

/// A game account that a search found and that is not registered yet.
struct RiotIdCandidate {
    std::string candidate_id;
    std::string game_name;
    std::string tag_line;
    std::string region;
    std::optional<std::uint32_t> account_level;
    std::int64_t candidate_expires_at = 0;
    std::int64_t expires_at = 0;
};
JSON_RECORD_FORM(RiotIdCandidate);

struct ConfirmResult {
    RegisteredRiotId riot_id;
    std::int64_t expires_at = 0;
};
JSON_RECORD_FORM(ConfirmResult);

struct HistoryEntry {
    std::string match_id;
    std::int64_t started_at = 0;
    std::optional<std::uint32_t> length_sec;
    std::optional<std::string> map;
    std::optional<std::string> mode;
    std::optional<std::string> queue;
};
JSON_RECORD_FORM(HistoryEntry);

struct HistoryResult {
    std::vector<HistoryEntry> matches;
    std::int64_t fetched_at = 0;
    std::int64_t expires_at = 0;
};
JSON_RECORD_FORM(HistoryResult);

/// The envelope around what the service relays from the match-data service.
struct OstrelData {
    json::Value data;
    std::optional<std::int64_t> fetched_at;
    std::int64_t expires_at = 0;
};
JSON_RECORD_FORM(OstrelData);

struct ReviewDoneBody {
    std::string state;
    std::uint32_t rid = 0;
    json::Value review;
    std::int64_t expires_at = 0;
};
JSON_RECORD_FORM(ReviewDoneBody);

/// The service took the request and is still working on it.
struct ReviewAccepted {};

using ReviewOutcome = std::variant<ReviewDoneBody, ReviewAccepted>;

} // namespace quorvine::auth
