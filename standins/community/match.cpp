/*
 * Ties the match types to their JSON form and answers the basic questions that the documents are
 * built on: where a player stands in the list, how many rounds a team won, and which side attacks.
 * Optional fields marked with a default may be left out of the JSON. Other code indexes the player
 * list with the places found in rounds and kills, and the consistency check is what shows that
 * those places exist.
 */
#include "community/match.hpp"

#include "base/digest.hpp"
#include "json/table.hpp"

#include <algorithm>

namespace quorvine::standin {

JSON_ENUM(Team, "Red", "Blue")

JSON_RECORD(Player, JSON_FIELD(puuid), JSON_FIELD(name), JSON_FIELD(tag), JSON_FIELD(team).or_default(),
            JSON_FIELD(agent).or_default(), JSON_FIELD(tier).or_default())

JSON_RECORD(Kill, JSON_FIELD(at_ms), JSON_FIELD(killer), JSON_FIELD(victim), JSON_FIELD(weapon).or_default(),
            JSON_FIELD(headshot).or_default(), JSON_FIELD(assistants).or_default())

JSON_RECORD(Round, JSON_FIELD(start_ms), JSON_FIELD(winner), JSON_FIELD(kills),
            JSON_FIELD(end_type).or_default(), JSON_FIELD(planter))

JSON_RECORD(Match, JSON_FIELD(id), JSON_FIELD(started_at), JSON_FIELD(length_sec), JSON_FIELD(players),
            JSON_FIELD(rounds), JSON_FIELD(map).or_default(), JSON_FIELD(mode).or_default(),
            JSON_FIELD(mode_id).or_default())

std::optional<std::size_t> Match::find_player(std::string_view puuid) const {
    const auto found = std::ranges::find(players, puuid, &Player::puuid);
    return found == players.end() ? std::nullopt : std::optional<std::size_t>(found - players.begin());
}

std::uint32_t Match::rounds_won_by(Team team) const {
    return std::ranges::count(rounds, team, &Round::winner);
}

bool Match::is_consistent() const {
    const auto exists = [&](std::size_t player) { return player < players.size(); };
    return std::ranges::all_of(rounds, [&](const Round& round) {
        // A round without a planter tests place 0 instead, which passes as soon as the match has a
        // player.
        return exists(round.planter.value_or(0)) && std::ranges::all_of(round.kills, [&](const Kill& kill) {
                   return exists(kill.killer) && exists(kill.victim) &&
                          std::ranges::all_of(kill.assistants, exists);
               });
    });
}

Team attackers_in(std::size_t round) {
    // Sides swap after twelve rounds, and from round 24 on after each one: Red attacks in rounds 0
    // to 11, Blue in 12 to 23, Red in 24, Blue in 25.
    const bool red = round < 24 ? round < 12 : round % 2 == 0;
    return red ? Team::Red : Team::Blue;
}

std::string uuid_from(std::string_view text) {
    // The digest has 64 hex digits, of which 36 are kept. The dashes overwrite four of them, which
    // leaves groups of 8, 4, 4, 4 and 12.
    std::string uuid = sha256_hex(text).substr(0, 36);
    for (const std::size_t place : {8, 13, 18, 23})
        uuid[place] = '-';
    return uuid;
}

} // namespace quorvine::standin
