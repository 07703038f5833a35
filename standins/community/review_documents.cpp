/*
 * Builds the material for reviewing a match: a timeline of its scenes, a plan for one scene, and a
 * review of all rounds. The timeline and the plan both take their scenes from the same function,
 * so an id read from one finds the same moment in the other as long as the match stays the same.
 * Positions, results and distances are worked out from the match, while the advice is fixed text.
 * Players appear by place or role, not by name or puuid.
 */
#include "community/documents.hpp"
#include "community/scoreboard.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace quorvine::standin {
namespace {

using json::Array;
using json::Object;
using json::Value;

/// A kill, or without a victim the planting of the spike.
struct Scene {
    std::string id;
    // Counts from 0, whereas the number inside `id` counts from 1.
    std::size_t round;
    std::int64_t at_ms;
    std::size_t actor;
    std::optional<std::size_t> victim;
};

std::vector<Scene> scenes_of(const Match& match) {
    std::vector<Scene> scenes;
    for (std::size_t number = 0; number < match.rounds.size(); ++number) {
        const Round& round = match.rounds[number];
        // Starts anew in each round and counts kills and the plant alike, so the third event of
        // the first round is `r1-e3`.
        std::size_t count = 0;
        const auto add = [&](std::int64_t at_ms, std::size_t actor, std::optional<std::size_t> victim) {
            scenes.push_back({fmt::format("r{}-e{}", number + 1, ++count), number, at_ms, actor, victim});
        };
        // The match names the planter but no time, so the plant is put half a second after the
        // fourth kill, or after the last one when there are fewer. In a first round with six
        // kills, the plant is `r1-e5` and the fifth kill becomes `r1-e6`. A round without kills
        // has no scenes, even if it has a planter.
        const std::size_t kills_before_plant = std::min<std::size_t>(4, round.kills.size());
        for (std::size_t i = 0; i < round.kills.size(); ++i) {
            const Kill& kill = round.kills[i];
            add(kill.at_ms, kill.killer, kill.victim);
            if (round.planter && i + 1 == kills_before_plant)
                add(kill.at_ms + 500, *round.planter, std::nullopt);
        }
    }
    return scenes;
}

std::string player_id(std::size_t place) {
    return fmt::format("p{}", place);
}

Value place_named(std::string_view name, Position position) {
    return Object{{"name", name}, {"x", position.x}, {"y", position.y}};
}

Value event_of(const Match& match, const Scene& scene) {
    // The point that everyone looks at: the victim, or in a planting the planter.
    const Position target = position_of(match, scene.round, scene.victim.value_or(scene.actor), scene.at_ms);
    Array positions;
    for (std::size_t place = 0; place < match.players.size(); ++place) {
        const auto [x, y] = position_of(match, scene.round, place, scene.at_ms);
        // Those who are dead at that moment have no entry. The angle is in radians, and 0 for a
        // player who stands on the target.
        if (is_alive(match.rounds[scene.round], place, scene.at_ms))
            positions.push_back(Object{{"player", player_id(place)},
                                       {"x", x},
                                       {"y", y},
                                       {"angle", std::atan2(target.y - y, target.x - x)}});
    }
    // Either `victim` or `site` is filled, depending on the kind of scene, and the other is null.
    return Object{{"id", scene.id},
                  {"round", scene.round + 1},
                  {"kind", scene.victim ? "kill" : "plant"},
                  {"at", scene.at_ms},
                  {"relative", scene.at_ms - match.rounds[scene.round].start_ms},
                  {"actor", player_id(scene.actor)},
                  {"victim", scene.victim ? Value(player_id(*scene.victim)) : Value()},
                  {"site", scene.victim ? Value() : Value(site_of(scene.round))},
                  {"target", Object{{"x", target.x}, {"y", target.y}}},
                  {"positions", std::move(positions)}};
}

std::string anonymous_name(const Match& match, std::size_t self, std::size_t place) {
    if (place == self)
        return "自分";
    // The place in the list keeps players apart without naming them: a team mate at place 3
    // becomes 味方3.
    return fmt::format("{}{}", match.players[place].team == match.players[self].team ? "味方" : "敵", place);
}

Value fact_of(const Match& match, std::size_t self, std::size_t number) {
    const Round& round = match.rounds[number];
    Array kills;
    // Needed to spot trades: a kill is one if its victim made the kill just before it, at most
    // 5,000 ms earlier. If B falls to A and A falls to C three seconds later, the second is a
    // trade. With another kill in between it isn't, as only the direct predecessor is compared.
    const Kill* previous = nullptr;
    for (const Kill& kill : round.kills) {
        const Position from = position_of(match, number, kill.killer, kill.at_ms);
        const Position to = position_of(match, number, kill.victim, kill.at_ms);
        kills.push_back(Object{{"killer", anonymous_name(match, self, kill.killer)},
                               {"victim", anonymous_name(match, self, kill.victim)},
                               {"distance_m", std::hypot(from.x - to.x, from.y - to.y) / 100},
                               {"trade", previous != nullptr && previous->killer == kill.victim &&
                                             kill.at_ms - previous->at_ms <= 5'000}});
        previous = &kill;
    }
    // This id is what the findings cite as evidence.
    return Object{{"id", fmt::format("r{}", number + 1)},
                  {"round", number + 1},
                  {"won", round.winner == match.players[self].team},
                  {"kill_timeline", std::move(kills)},
                  {"personal", Object{{"damage", tally_of(self, {&round, 1}).damage_made}}},
                  {"plant_site", round.planter ? Value(site_of(number)) : Value()}};
}

/// Cites the first two rounds that went the given way. A finding that no round bears out is left out.
void add_finding(Array& findings, const Array& facts, bool won, std::string_view title,
                 std::string_view judgement, std::string_view next_try) {
    Array evidence;
    // The facts are in round order, so the earliest two that fit are cited.
    for (const Value& fact : facts)
        if (fact["won"] == Value(won) && evidence.size() < 2)
            evidence.push_back(fact["id"]);
    if (!evidence.empty())
        findings.push_back(Object{{"title", title},
                                  {"evidence", std::move(evidence)},
                                  {"judgement", judgement},
                                  {"next_try", next_try}});
}

} // namespace

Value tactical_timeline(const Match& match, std::size_t self) {
    Array players;
    for (std::size_t place = 0; place < match.players.size(); ++place)
        players.push_back(Object{{"id", player_id(place)},
                                 {"team", json::name_of(match.players[place].team)},
                                 {"agent", match.players[place].agent},
                                 {"self", place == self}});
    Array events;
    for (const Scene& scene : scenes_of(match))
        events.push_back(event_of(match, scene));
    Object ability_counts;
    // Keys count from 1, like the rounds in the events. Only the asking player has counts, and C
    // goes 1, 2, 0 over rounds 1, 2 and 3.
    for (std::size_t round = 1; round <= match.rounds.size(); ++round)
        ability_counts[std::to_string(round)] = Object{{player_id(self), Object{{"C", round % 3}, {"E", 1}}}};
    return Object{{"map", match.map},
                  {"players", std::move(players)},
                  {"events", std::move(events)},
                  {"ability_counts", std::move(ability_counts)}};
}

std::optional<Value> scene_plan(const Match& match, std::size_t self, std::string_view scene_id) {
    const std::vector<Scene> scenes = scenes_of(match);
    // The id must match exactly as the timeline gave it; anything else yields no plan.
    const auto scene = std::ranges::find(scenes, scene_id, &Scene::id);
    if (scene == scenes.end())
        return std::nullopt;
    // Gives where a player is some time after the scene, so the places in the plan lie on paths
    // that the match itself yields.
    const auto soon = [&](std::size_t place, std::int64_t ms) {
        return position_of(match, scene->round, place, scene->at_ms + ms);
    };
    // Goes half the list further and wraps round: of ten players, place 2 leads to 7 and 7 to 2.
    // This is an opponent if the teams are equally large and listed one after the other.
    const Value enemy =
        place_named("サイト奥", soon((self + match.players.size() / 2) % match.players.size(), 20'000));
    // The way leads over the asking player's own position 20 seconds after the scene to the one at
    // 45 seconds. Look and ability both aim at the opponent's place.
    const Value move = Object{{"actor", player_id(self)},
                              {"via", Array{place_named("メイン", soon(self, 20'000))}},
                              {"to", place_named("サイト入口", soon(self, 45'000))},
                              {"look", enemy},
                              {"trigger", "味方の索敵が通ったら。"},
                              {"ability", "C"},
                              {"ability_target", enemy},
                              {"ability_condition", "射線が通っているとき。"}};
    // Only the scene, the round and the places in `moves` and `enemies` depend on the match; the
    // sentences are the same for any scene.
    return Object{
        {"scene", scene->id},
        {"round", scene->round + 1},
        {"insufficient_video", false},
        {"video_second", 3.5},
        {"observation", "味方との距離が開き、次の撃ち合いをトレードできない配置でした。"},
        {"personal", "メインの出口で止まり、味方の索敵を待ってから入ります。"},
        {"decision", "人数を保ち、二方向から同時にサイトへ入ります。"},
        {"call", "索敵に合わせて同時に入ろう。"},
        {"alternative", "サイトに 3 人以上見えたら、反対のサイトへ切り替えます。"},
        {"limitation", "短い映像と記録された配置からの推定です。音と通話は考慮していません。"},
        {"moves", Array{move}},
        {"enemies", Array{Object{{"place", enemy}, {"reason", "最初の交戦のあとに寄ってくる経路です。"}}}}};
}

Value match_review(const Match& match, std::size_t self) {
    Array facts;
    // All facts have to be collected first, because the findings search them for rounds to cite.
    for (std::size_t round = 0; round < match.rounds.size(); ++round)
        facts.push_back(fact_of(match, self, round));
    // Each list gets one finding for won rounds and one for lost rounds. A player who lost no
    // round therefore gets a single finding in each, and a match without rounds gives empty lists.
    Array micro;
    add_finding(micro, facts, true, "有利な距離で撃ち合えている",
                "取ったラウンドでは、武器に合う距離まで待ってから勝負できています。",
                "キルのあとは一度下がり、同じ角度を続けて見ないようにしましょう。");
    add_finding(micro, facts, false, "一人で先に当たっている",
                "落としたラウンドでは、味方がトレードできない位置で倒されています。",
                "顔を出す前に、近くの味方の位置をミニマップで確かめましょう。");
    Array macro;
    add_finding(macro, facts, false, "人数差がついたあとの寄りが遅い",
                "先にキルを取られたラウンドで、ばらばらに取り返しに向かっています。",
                "人数で負けたら合流を優先し、同時に仕掛けましょう。");
    add_finding(macro, facts, true, "人数有利を保ったまま設置できている",
                "取ったラウンドでは、先に取った人数差を崩さずにサイトへ入れています。",
                "設置後は射線を分け、解除に来る敵を二方向から見ましょう。");
    // The facts are moved away only here, after the last finding has searched them.
    return Object{{"schema_version", 2}, {"facts", std::move(facts)}, {"micro", micro}, {"macro", macro}};
}

} // namespace quorvine::standin
