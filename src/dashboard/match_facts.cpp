/*
 * Builds lists of pointers to a match's kills, orders them by the match clock or splits them by
 * round, and settles which teams and damage figures count. The pointers lead into the `MatchData`
 * that was passed in, so it must outlive the lists and its kills must not be moved meanwhile.
 */
#include "dashboard/match_facts.hpp"

#include "base/text.hpp"
#include "game/names.hpp"

#include <algorithm>

namespace quorvine::dashboard {

using records::KillData;

bool same_team(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b ? eq_ignore_ascii_case(*a, *b) : !a && !b;
}

std::vector<Kills> group_by_round(const Kills& kills, std::size_t rounds) {
    // A round without kills keeps its empty list, so an index here is always the index of the
    // round.
    std::vector<Kills> groups(rounds);
    for (const KillData* kill : kills)
        if (kill->round < rounds)
            groups[kill->round].push_back(kill);
    return groups;
}

Kills kills_as_delivered(const records::MatchData& match) {
    Kills kills;
    kills.reserve(match.kills.size());
    for (const KillData& kill : match.kills)
        kills.push_back(&kill);
    return kills;
}

Kills kills_in_time_order(const records::MatchData& match) {
    Kills kills = kills_as_delivered(match);
    std::ranges::stable_sort(kills, {}, &KillData::time_in_match_ms);
    return kills;
}

bool is_earlier_in_round(const KillData* a, const KillData* b) {
    const auto position = [](const KillData* kill) {
        // An absent index sorts before a present one, so at equal times a kill without details
        // comes first.
        return std::pair(kill->time_in_round_ms, kill->details ? kill->details->source_index : std::nullopt);
    };
    return position(a) < position(b);
}

records::MatchDamage damage_of(const records::MatchData& match, const records::PlayerData& player) {
    if (match.details)
        if (const auto found = match.details->damage.find(player.puuid); found != match.details->damage.end())
            return found->second;
    return {player.damage_made, player.damage_received};
}

std::string weapon_name(const KillData& kill) {
    return game::lookup_display_name(game::NameCategory::Weapons, kill.weapon);
}

} // namespace quorvine::dashboard
