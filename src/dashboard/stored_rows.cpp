/*
 * Makes match entries out of the account's stored matches, to fill the gaps beside the entries
 * already shown. stored_rows picks the matches and stored_row converts each one, with
 * add_round_averages supplying the per-round figures when the score allows it. The rows keep the
 * order of the input.
 */
#include "dashboard/stored_rows.hpp"

#include "base/text.hpp"
#include "dashboard/entry_values.hpp"
#include "game/names.hpp"

#include <unordered_set>

namespace quorvine::dashboard {

using records::StoredMatch;

namespace {

// Case is ignored, and a match without a mode does not count as custom.
bool is_custom_game(const StoredMatch& match) {
    const std::string mode = ascii_lower(match.mode.value_or(""));
    return mode == "custom game" || mode == "custom";
}

void add_round_averages(MatchEntry& row, Standing& standing, const StoredMatch& match, double rounds) {
    const double made = match.damage_made.value_or(0);
    row.acs = per_round(match.score, rounds);
    if (made > 0)
        row.adr = per_round(made, rounds);
    // Missing damage and 0 are treated alike and give neither an average nor a difference. With
    // 3000 made and 2640 received, 360 is spread over the rounds; the difference may also be
    // negative.
    if (made != 0 && match.damage_received)
        standing.damage_delta = per_round(made - *match.damage_received, rounds);
}

MatchEntry stored_row(const StoredMatch& match) {
    MatchEntry row{
        .id = match.match_id,
        .full_date = normalize_date(match.started_at),
        .map = name_or(game::lookup_display_name(game::NameCategory::Maps, match.map), unknown_map),
        .agent = name_or(game::lookup_display_name(game::NameCategory::Agents, match.agent), unknown_name),
        .mode = game::mode_display_name(match.mode, std::nullopt),
        .season = match.season_id,
        .headshot_percent = headshot_percent(match.shots),
        .score = json::Array(2),
        .kda = json::Array(match.kda.begin(), match.kda.end()),
        .shots = match.shots == Shots{} ? json::Value() : shots_object(match.shots),
        .stored = true,
    };
    // The reference points into the row, so the averages added further down land in the entry
    // itself. The rank is set even when the score is missing.
    Standing& standing = row.standing.emplace(Standing{.rank = game::rank_tier_name(match.rank_tier)});
    // Without a team score the result and the averages stay unset.
    if (!match.team_score)
        return row;

    const auto [won, lost] = *match.team_score;
    const std::string mode = ascii_lower(match.mode.value_or(""));
    row.score = json::Array{won, lost};
    if (mode != "deathmatch") {
        row.won = won > lost;
        row.draw = won == lost;
    }
    const double rounds = static_cast<double>(won) + static_cast<double>(lost);
    // Team deathmatch keeps its won and draw from above, where only the exact mode is excluded,
    // but this looser test denies both kinds the averages.
    if (rounds >= 2 && !contains(mode, "deathmatch"))
        add_round_averages(row, standing, match, rounds);
    return row;
}

} // namespace

std::vector<MatchEntry> stored_rows(const DashboardInput& input, const std::vector<MatchEntry>& shown) {
    std::unordered_set<std::string_view> shown_match_ids;
    for (const MatchEntry& entry : shown)
        shown_match_ids.insert(entry.match_id());

    std::vector<MatchEntry> rows;
    // The insert comes last, so only a match that passed the other tests claims its id. It fails
    // for ids already shown and for repeats among the stored matches.
    for (const StoredMatch& match : input.stored_matches)
        if (input.is_own(match) && !is_custom_game(match) && shown_match_ids.insert(match.match_id).second)
            rows.push_back(stored_row(match));
    return rows;
}

} // namespace quorvine::dashboard
