#include "account/relayed/history_rows.hpp"

#include "account/relayed/members.hpp"
#include "base/text.hpp"

namespace quorvine::account {
namespace {

/// The player's own team first.
std::optional<std::array<std::int64_t, 2>> team_score_of(const json::Value& row) {
    const std::string team = ascii_lower(row["stats"]["team"].as_text().value_or(""));
    const std::optional<std::int64_t> red = row["teams"]["red"].as_i64();
    const std::optional<std::int64_t> blue = row["teams"]["blue"].as_i64();
    if (!red || !blue || (team != "red" && team != "blue"))
        return std::nullopt;
    return team == "red" ? std::array{*red, *blue} : std::array{*blue, *red};
}

} // namespace

std::optional<records::RankPoint> parse_api_rank_point(const json::Value& row) {
    const std::optional<std::string> match_id = row["match_id"].as_string();
    const std::optional<std::string> date = row["date"].as_string();
    const std::optional<std::uint32_t> tier = count_of(row["tier"]["id"]);
    const std::optional<std::int64_t> rr = row["rr"].as_i64();
    const std::optional<std::int64_t> elo = row["elo"].as_i64();
    if (!match_id || !date || !tier || !rr || !elo)
        return std::nullopt;
    return records::RankPoint{
        .match_id = *match_id,
        .date = *date,
        .tier = *tier,
        .rr = *rr,
        .change = row["last_change"].as_i64(),
        .elo = *elo,
        .season_id = text_of(row["season"]["id"]),
        .placement = row["is_placement_match"].as_bool().value_or(false),
        .is_protected = row["was_derank_protected"].as_bool().value_or(false),
    };
}

std::optional<records::StoredMatch> parse_api_stored_matches(const json::Value& row) {
    const json::Value& meta = row["meta"];
    const json::Value& stats = row["stats"];
    const std::optional<std::string> match_id = text_of(meta["id"]);
    const std::optional<std::string> puuid = text_of(stats["puuid"]);
    const std::optional<std::string> started_at = meta["started_at"].as_string();
    if (!match_id || !puuid || !started_at)
        return std::nullopt;

    const auto shots = [&](std::string_view part) { return count_of(stats["shots"][part]).value_or(0); };
    return records::StoredMatch{
        .match_id = *match_id,
        .puuid = *puuid,
        .started_at = *started_at,
        .mode = text_of(meta["mode"]),
        .map = text_of(meta["map"]["name"]),
        .agent = text_of(stats["character"]["name"]),
        .season_id = text_of(meta["season"]["id"]),
        .team_score = team_score_of(row),
        .kda = {stats["kills"].as_double(), stats["deaths"].as_double(), stats["assists"].as_double()},
        .rank_tier = count_of(stats["tier"]),
        .score = stats["score"].as_double(),
        .shots = {shots("head"), shots("body"), shots("leg")},
        .damage_made = stats["damage"]["made"].as_double(),
        .damage_received = stats["damage"]["received"].as_double(),
    };
}

} // namespace quorvine::account
