/*
 * Works out what a downloaded replay would show for a match: the times of deaths and round ends,
 * each player's path, and the abilities cast. Everything is calculated in match time, and the
 * replay's lead is added only when a value is written out. Positions and survival come from the
 * scoreboard helpers, so paths, casts and hits fit the same kills. No chance is involved: the same
 * match gives the same timeline.
 */
#include "community/documents.hpp"
#include "community/scoreboard.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace quorvine::standin {
namespace {

using json::Array;
using json::Object;
using json::Value;

/// The replay's clock began this long before the match's: the two are matched by the deaths.
constexpr std::int64_t replay_lead_ms = 41'250;
constexpr std::int64_t sample_interval_ms = 250;
/// Players stand at their spawn for a moment before the buy phase ends, and linger after the round.
constexpr std::int64_t seen_before_start_ms = 3'000;
constexpr std::int64_t seen_after_end_ms = 1'500;
// The match doesn't record when a round ended, so its end is derived from the last kill.
constexpr std::int64_t round_end_after_last_kill_ms = 2'000;

/// How one ability of each agent of the samples looks on the map.
struct CastKind {
    std::string_view agent;
    std::string_view kind;
    // Decides in `cast_of` which measures are written for the cast.
    std::string_view shape;
    std::int64_t lasts_ms;
    // The width of a wall, wire or beam, and the radius of the other shapes.
    std::int64_t size;
};

// Searched by the agent's name. An agent without an entry casts nothing.
constexpr CastKind cast_kinds[] = {
    {"Jett", "JettCloudburst", "circle", 4'500, 300},
    {"Reyna", "ReynaLeer", "device", 2'000, 250},
    {"Raze", "RazePaintShells", "projectile", 1'500, 280},
    {"Omen", "OmenDarkCover", "circle", 15'000, 415},
    {"Sova", "SovaReconBolt", "pulse", 3'000, 600},
    {"Sage", "SageBarrierOrb", "wall", 30'000, 110},
    {"Killjoy", "KilljoyAlarmbot", "device", 20'000, 300},
    {"Viper", "ViperPoisonCloud", "circle", 12'000, 415},
    {"Breach", "BreachFaultLine", "beam", 1'500, 600},
    {"Cypher", "CypherTrapwire", "wire", 30'000, 0},
    {"Fade", "FadeHaunt", "pulse", 2'500, 700},
    {"Clove", "CloveRuse", "circle", 14'000, 415},
    {"Skye", "SkyeGuidingLight", "projectile", 2'000, 280},
    {"Neon", "NeonRelayBolt", "zone", 2'000, 350},
    {"KAY/O", "KayoZeroPoint", "pulse", 2'000, 1'000},
    {"Chamber", "ChamberTrademark", "device", 25'000, 300},
};

std::int64_t death_of(const Round& round, std::size_t player) {
    const auto kill = std::ranges::find(round.kills, player, &Kill::victim);
    // A player who survives gets the largest possible time, so callers can compare with it or take
    // the minimum without a special case.
    return kill == round.kills.end() ? std::numeric_limits<std::int64_t>::max() : kill->at_ms;
}

std::int64_t end_of(const Round& round) {
    // Takes the last kill in the list as the latest, so the kills must be in order of time. A
    // round without kills ends at its start.
    return round.kills.empty() ? round.start_ms : round.kills.back().at_ms + round_end_after_last_kill_ms;
}

double yaw_between(Position from, Position to) {
    // In degrees from the x axis towards the y axis, between -180 and 180. Equal points give 0.
    return std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x)) * 180 /
           std::numbers::pi;
}

double one_decimal(double value) {
    return std::round(value * 10) / 10;
}

/// One sample a quarter of a second while the player is alive, each looking the way they walk.
void add_samples(const Match& match, std::size_t number, std::size_t player, Array& track) {
    const Round& round = match.rounds[number];
    // The death or the end of the lingering, whichever is first. If the last kill is at 90,000,
    // the round ends at 92,000 and a survivor is followed until 93,500.
    const std::int64_t last = std::min(death_of(round, player), end_of(round) + seen_after_end_ms);
    // Kept from sample to sample, so a player who stands still goes on looking the way they last
    // walked.
    double yaw = 0;
    for (std::int64_t at = round.start_ms - seen_before_start_ms;; at += sample_interval_ms) {
        // Pulls the last step back to the exact end, which is also the only way out of the loop.
        // With a death at 90,100, the sample at 90,000 is followed by one at 90,100, not at
        // 90,250.
        at = std::min(at, last);
        const Position here = position_of(match, number, player, at);
        const Position ahead = position_of(match, number, player, at + sample_interval_ms);
        if (here.x != ahead.x || here.y != ahead.y)
            yaw = yaw_between(here, ahead);
        // Positions were asked for in match time; the lead is added only to the time written out.
        track.push_back(Array{at + replay_lead_ms, here.x, here.y, one_decimal(yaw)});
        if (at == last)
            return;
    }
}

Array hits_of(const Match& match, std::size_t number, std::size_t caster, Position centre, std::int64_t at,
              std::int64_t radius) {
    Array hits;
    for (std::size_t place = 0; place < match.players.size(); ++place) {
        const Position where = position_of(match, number, place, at);
        // Counts living opponents of the caster, those exactly on the edge included.
        if (match.players[place].team != match.players[caster].team &&
            is_alive(match.rounds[number], place, at) &&
            std::hypot(where.x - centre.x, where.y - centre.y) <= static_cast<double>(radius))
            hits.push_back(match.players[place].puuid);
    }
    return hits;
}

/// Thrown towards where the caster will stand a few seconds later.
Value cast_of(const Match& match, std::size_t number, std::size_t caster, const CastKind& kind,
              std::int64_t at) {
    const Position from = position_of(match, number, caster, at);
    const Position to = position_of(match, number, caster, at + 4'000);
    // Turned back into radians for the sine and cosine below. A caster who doesn't move has a
    // heading of 0.
    const double heading = yaw_between(from, to) * std::numbers::pi / 180;
    const auto sideways = [&](std::int64_t length) {
        // Goes from the target at a right angle to the heading. With a heading of 0 and a length
        // of 900, the point is 900 further along y and x stays the same.
        return Position{to.x - std::llround(std::sin(heading) * length),
                        to.y + std::llround(std::cos(heading) * length)};
    };
    Object cast{{"player", match.players[caster].puuid},
                {"kind", kind.kind},
                {"shape", kind.shape},
                {"ms", at + replay_lead_ms},
                {"end_ms", at + kind.lasts_ms + replay_lead_ms},
                {"x", to.x},
                {"y", to.y}};
    if (kind.shape == "wall" || kind.shape == "wire") {
        // The target is one end of the line, and this is the other. A wall is 900 long and a wire
        // 600, both across the direction of the throw.
        const Position end = sideways(kind.shape == "wall" ? 900 : 600);
        cast.insert_or_assign("x2", end.x);
        cast.insert_or_assign("y2", end.y);
        cast.insert_or_assign("width", kind.size);
    } else if (kind.shape == "beam") {
        // A beam starts at the caster, so the target written above is replaced, and the angle
        // carries the direction instead.
        cast.insert_or_assign("x", from.x);
        cast.insert_or_assign("y", from.y);
        cast.insert_or_assign("angle", one_decimal(heading * 180 / std::numbers::pi));
        cast.insert_or_assign("length", 2'500);
        cast.insert_or_assign("width", kind.size);
    } else if (kind.shape == "projectile") {
        // Bends the path by moving its middle off the straight line: from (0, 0) to (1000, 0) it
        // passes through (650, -150).
        const Position middle{(from.x + to.x) / 2 + 150, (from.y + to.y) / 2 - 150};
        cast.insert_or_assign("path",
                              Array{Array{from.x, from.y}, Array{middle.x, middle.y}, Array{to.x, to.y}});
        cast.insert_or_assign("radius", kind.size);
    } else {
        cast.insert_or_assign("radius", kind.size);
    }
    // Hits are judged half a second after the cast, by where the opponents are then.
    if (kind.shape == "pulse")
        cast.insert_or_assign("hits", hits_of(match, number, caster, to, at + 500, kind.size));
    return cast;
}

void add_casts(const Match& match, std::size_t number, Array& casts) {
    const Round& round = match.rounds[number];
    for (std::size_t place = 0; place < match.players.size(); ++place) {
        const auto kind = std::ranges::find(cast_kinds, match.players[place].agent, &CastKind::agent);
        // Spreads the casts from 2.5 to just under 11.5 seconds after the start. For place 8 in
        // round 1, 10,400 + 700 leaves 2,100 after the remainder, so the cast comes at 4,600.
        const std::int64_t at =
            round.start_ms + 2'500 + static_cast<std::int64_t>((place * 1'300 + number * 700) % 9'000);
        // One in three combinations of place and round is left out: in round 0, places 2, 5 and 8
        // don't cast. Nor does anyone who is dead by then.
        if (kind != std::end(cast_kinds) && (place + number) % 3 != 2 && at < death_of(round, place))
            casts.push_back(cast_of(match, number, place, *kind, at));
    }
}

} // namespace

Value replay_timeline(const Match& match) {
    Object deaths;
    Array ends;
    Object tracks;
    Array casts;
    for (std::size_t number = 0; number < match.rounds.size(); ++number) {
        const Round& round = match.rounds[number];
        Array times;
        for (const Kill& kill : round.kills)
            times.push_back(kill.at_ms + replay_lead_ms);
        // Rounds are keyed from "1" here, while `ends` is a plain list in the same order. A round
        // without kills still gets an empty list, so the two match up.
        deaths.insert_or_assign(std::to_string(number + 1), std::move(times));
        ends.push_back(end_of(round) + replay_lead_ms);
        add_casts(match, number, casts);
    }
    // One track joins a player's samples from all rounds, one round after another. The gaps
    // between rounds show only in the times.
    for (std::size_t place = 0; place < match.players.size(); ++place) {
        Array track;
        for (std::size_t number = 0; number < match.rounds.size(); ++number)
            add_samples(match, number, place, track);
        tracks.insert_or_assign(match.players[place].puuid, std::move(track));
    }
    return Object{{"rounds", std::move(deaths)},
                  {"ends", std::move(ends)},
                  {"tracks", std::move(tracks)},
                  {"abilities", std::move(casts)}};
}

} // namespace quorvine::standin
