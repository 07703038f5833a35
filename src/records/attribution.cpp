/*
 * Ties the attribution types to their JSON form and parses a whole file through those tables.
 * Parsing goes from the file to its entries, and from each entry to its match link and accounts;
 * nothing here compares an entry's key with its `recording_id`.
 */
#include "records/attribution.hpp"

#include "json/table.hpp"

namespace quorvine::records {

// The names stand in the order of the enumerators, so a change to one list needs the same change
// in the other.
JSON_ENUM(CommitState, "committed", "tentative")

JSON_ENUM(MatchLinkStatus, "unlinked", "confirmed", "pending_review")

JSON_RECORD(MatchLink, JSON_FIELD(log_match_id).or_default().omit_empty(),
            JSON_FIELD(confirmed_match_id).or_default().omit_empty(), JSON_FIELD(status).or_default(),
            JSON_FIELD(candidate_match_ids).or_default().omit_empty())

JSON_RECORD(AccountAttribution, JSON_FIELD(participation).or_default(), JSON_FIELD(pov).or_default())

JSON_RECORD(AttributionEntry, JSON_FIELD(recording_id), JSON_FIELD(authority),
            JSON_FIELD(commit_state, json::FirstIsEmpty<CommitState>).or_default().omit_empty(),
            JSON_FIELD(match_link).or_default(), JSON_FIELD(accounts).or_default())

JSON_RECORD(AttributionFile, JSON_FIELD(version), JSON_FIELD(authority), JSON_FIELD(entries).or_default())

Result<AttributionFile> parse_attribution_file(std::string_view bytes) {
    return json::parse<AttributionFile>(bytes);
}

} // namespace quorvine::records
