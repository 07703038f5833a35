/*
 * Turns a match into JSON: the full document, one player's summary row, and a rank history over
 * several matches. The small helpers each build one part, and the public functions at the end put
 * the parts together. Tallies and positions are worked out anew from the kills and rounds on each
 * call, so nothing is cached and the match is left unchanged. Players are looked up by place
 * without a range check, so the match has to be consistent.
 */
#include "base/date_time.hpp"
#include "community/documents.hpp"
#include "community/scoreboard.hpp"
#include "game/seasons.hpp"

#include <algorithm>

namespace quorvine::standin {
namespace {

using json::Array;
using json::Object;
using json::Value;

std::string start_text(const Match& match) {
    // The start is kept in whole seconds, so the milliseconds are a fixed zero.
    return format_date_and_time({match.started_at}) + ".000Z";
}

std::string_view season_of(const Match& match) {
    const std::string start = start_text(match);
    // The times are compared as text, which needs both in the same fixed-width form. The first
    // season that ends after the start is taken, so the list must run from oldest to newest. An
    // end is exclusive: a match that starts at that very moment falls into the next season. One
    // later than all the ends gets the last season.
    for (const game::Season& season : game::seasons())
        if (start < season.end)
            return season.id;
    return game::seasons().back().id;
}

Value location(Position position) {
    return Object{{"x", position.x}, {"y", position.y}};
}

Value player_entry(const Match& match, std::size_t place) {
    const Player& player = match.players[place];
    const Tally tally = tally_of(place, match.rounds);
    // The party id is derived from the match and the player together, so players get different
    // parties, and the same ones on each request.
    return Object{{"puuid", player.puuid},
                  {"name", player.name},
                  {"tag", player.tag},
                  {"team", json::name_of(player.team)},
                  {"character", player.agent},
                  {"currenttier", player.tier},
                  {"party_id", uuid_from(match.id + player.puuid)},
                  {"damage_made", tally.damage_made},
                  {"damage_received", tally.damage_received},
                  {"stats", Object{{"score", tally.score()},
                                   {"kills", tally.kills},
                                   {"deaths", tally.deaths},
                                   {"assists", tally.assists},
                                   {"headshots", tally.headshots},
                                   {"bodyshots", tally.bodyshots},
                                   {"legshots", tally.legshots}}}};
}

Value team_entry(const Match& match, Team team) {
    const std::uint32_t won = match.rounds_won_by(team);
    const std::uint32_t lost = match.rounds_won_by(opponent_of(team));
    // A draw gives `has_won` as false for both teams.
    return Object{{"has_won", won > lost}, {"rounds_won", won}, {"rounds_lost", lost}};
}

Value kill_entry(const Match& match, std::size_t round, const Kill& kill) {
    Array assistants;
    for (const std::size_t assistant : kill.assistants)
        assistants.push_back(Object{{"assistant_puuid", match.players[assistant].puuid}});
    Array locations;
    // The victim is skipped here because their position goes into `victim_death_location` instead.
    // The others are listed if they are alive at the time of the kill, the killer among them.
    for (std::size_t place = 0; place < match.players.size(); ++place)
        if (place != kill.victim && is_alive(match.rounds[round], place, kill.at_ms))
            locations.push_back(Object{{"player_puuid", match.players[place].puuid},
                                       {"location", location(position_of(match, round, place, kill.at_ms))}});
    // The time in the round counts from the end of the buy phase: a kill at 95,000 in a round that
    // starts at 60,000 gives 35,000.
    return Object{{"round", round},
                  {"kill_time_in_match", kill.at_ms},
                  {"kill_time_in_round", kill.at_ms - match.rounds[round].start_ms},
                  {"killer_puuid", match.players[kill.killer].puuid},
                  {"killer_team", json::name_of(match.players[kill.killer].team)},
                  {"victim_puuid", match.players[kill.victim].puuid},
                  {"headshot", kill.headshot},
                  {"damage_weapon_name", kill.weapon},
                  {"assistants", std::move(assistants)},
                  {"player_locations_on_kill", std::move(locations)},
                  {"victim_death_location", location(position_of(match, round, kill.victim, kill.at_ms))}};
}

Value economy_of(const Match& match, std::size_t number, std::size_t place) {
    // True for rounds 0, 12, 24 and so on, counted from 0.
    const bool is_pistol_round = number % 12 == 0;
    // In rounds 1, 5, 9, 13 and so on, a team that lost the round before plays with less. The
    // remainder of 1 also rules out round 0, so `number - 1` can't wrap; that test has to stay
    // ahead of the lookup.
    const bool saves =
        !is_pistol_round && number % 4 == 1 && match.rounds[number - 1].winner != match.players[place].team;
    std::string weapon = is_pistol_round ? "Classic" : saves ? "Sheriff" : "Vandal";
    // Runs through to the end, so the weapon of the player's last kill in the round is shown. The
    // loadout value doesn't follow it and still depends on the kind of round.
    for (const Kill& kill : match.rounds[number].kills)
        if (kill.killer == place)
            weapon = kill.weapon;
    return Object{{"weapon", Object{{"name", weapon}}},
                  {"loadout_value", is_pistol_round ? 800
                                    : saves         ? 1'600
                                                    : 4'300}};
}

Value round_entry(const Match& match, std::size_t number) {
    const Round& round = match.rounds[number];
    Array players;
    // The damage is tallied over a span of this one round, not over the match.
    for (std::size_t place = 0; place < match.players.size(); ++place)
        players.push_back(Object{{"player_puuid", match.players[place].puuid},
                                 {"damage", tally_of(place, {&round, 1}).damage_made},
                                 {"economy", economy_of(match, number, place)}});
    // Without a plant, `planted_by` is null but `plant_events` is still there.
    const Value planter =
        round.planter ? Value(Object{{"team", json::name_of(match.players[*round.planter].team)}}) : Value();
    return Object{{"winning_team", json::name_of(round.winner)},
                  {"end_type", round.end_type},
                  {"plant_events", Object{{"planted_by", planter}}},
                  {"player_stats", std::move(players)}};
}

std::int64_t rating_change(const Match& match, Team team) {
    // One side is widened to a signed type before the subtraction, so a lost match gives a
    // negative lead and doesn't wrap.
    const std::int64_t lead =
        std::int64_t{match.rounds_won_by(team)} - match.rounds_won_by(opponent_of(team));
    // Winning 13 to 7 gives 6 + 14 = 20, losing 7 to 13 gives -6 - 13 = -19, and a draw changes
    // nothing.
    return lead == 0 ? 0 : lead + (lead > 0 ? 14 : -13);
}

} // namespace

Value match_document(const Match& match) {
    Array players;
    for (std::size_t place = 0; place < match.players.size(); ++place)
        players.push_back(player_entry(match, place));
    Array rounds;
    Array kills;
    // Kills go into one flat list in round order. Each entry carries its round number, counted
    // from 0, because the list itself doesn't show where a round ends.
    for (std::size_t round = 0; round < match.rounds.size(); ++round) {
        rounds.push_back(round_entry(match, round));
        for (const Kill& kill : match.rounds[round].kills)
            kills.push_back(kill_entry(match, round, kill));
    }
    return Object{
        {"metadata", Object{{"matchid", match.id},
                            {"map", match.map},
                            {"mode", match.mode},
                            {"mode_id", match.mode_id},
                            {"queue", "Standard"},
                            {"season_id", season_of(match)},
                            {"game_start", match.started_at},
                            {"game_length", match.length_sec},
                            {"rounds_played", match.rounds.size()}}},
        {"players", Object{{"all_players", std::move(players)}}},
        {"teams", Object{{"red", team_entry(match, Team::Red)}, {"blue", team_entry(match, Team::Blue)}}},
        {"rounds", std::move(rounds)},
        {"kills", std::move(kills)}};
}

Value stored_match_row(const Match& match, std::size_t self) {
    const Player& player = match.players[self];
    const Tally tally = tally_of(self, match.rounds);
    // Unlike in the full document, each team is given here as its bare number of rounds won.
    return Object{
        {"meta", Object{{"id", match.id},
                        {"started_at", start_text(match)},
                        {"mode", match.mode},
                        {"map", Object{{"name", match.map}}},
                        {"season", Object{{"id", season_of(match)}}}}},
        {"stats",
         Object{
             {"puuid", player.puuid},
             {"team", json::name_of(player.team)},
             {"character", Object{{"name", player.agent}}},
             {"tier", player.tier},
             {"score", tally.score()},
             {"kills", tally.kills},
             {"deaths", tally.deaths},
             {"assists", tally.assists},
             {"shots", Object{{"head", tally.headshots}, {"body", tally.bodyshots}, {"leg", tally.legshots}}},
             {"damage", Object{{"made", tally.damage_made}, {"received", tally.damage_received}}}}},
        {"teams",
         Object{{"red", match.rounds_won_by(Team::Red)}, {"blue", match.rounds_won_by(Team::Blue)}}}};
}

Value rank_history(std::span<const Match* const> matches, std::string_view puuid) {
    // The tier that a rating of 0 stands for. Each 100 points above it are one tier more.
    constexpr std::int64_t lowest_tier = 3;
    Array rows;
    // The rating after the match of the current row. The loop goes back in time, so each step
    // takes off what that match had brought.
    std::int64_t elo = 0;
    for (const Match* match : matches) {
        if (match->mode_id != "competitive")
            continue;
        // The result is used without a test, so `matches` may hold only matches that this player
        // took part in.
        const Player& player = match->players[*match->find_player(puuid)];
        // The newest competitive match fixes the rating at 56 points into the player's tier. Tier
        // 15 gives (15 - 3) * 100 + 56 = 1256, which the row below splits back into tier 15 and 56
        // points. The tiers stored in older matches are not used.
        if (rows.empty())
            elo = (player.tier - lowest_tier) * 100 + 56;
        // Going back over many wins could lead below 0, where division and remainder would give a
        // negative `rr`. Once the value is raised to 0 here, neighbouring rows may differ by less
        // than `last_change`.
        elo = std::max<std::int64_t>(elo, 0);
        const std::int64_t change = rating_change(*match, player.team);
        rows.push_back(Object{{"match_id", match->id},
                              {"date", start_text(*match)},
                              {"tier", Object{{"id", elo / 100 + lowest_tier}}},
                              {"rr", elo % 100},
                              {"elo", elo},
                              {"last_change", change},
                              {"season", Object{{"id", season_of(*match)}}},
                              {"is_placement_match", false},
                              {"was_derank_protected", false}});
        // Must come after the row is written: a win worth 20 turns 1256 into 1236 for the next
        // older match.
        elo -= change;
    }
    return rows;
}

} // namespace quorvine::standin
