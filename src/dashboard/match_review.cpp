/*
 * Walks through the rounds of a match and collects the scenes of the user and of the team, with
 * counts of how openings and rounds went. One reviewer writes straight into the result and numbers
 * the rounds by its own count, so it must be given every round once and in order. Only then are
 * the user's scenes ranked and both lists cut to their limit.
 */
#include "dashboard/match_review.hpp"

#include "base/text.hpp"
#include "dashboard/match_facts.hpp"

#include <algorithm>
#include <unordered_map>

namespace quorvine::dashboard {

using records::KillData;
using records::MatchData;
using records::PlayerData;
using records::RoundData;

namespace {

constexpr std::size_t max_scenes = 5;

bool has_team(const PlayerData& player) {
    return player.team && !player.team->empty();
}

void count(RoundResults& results, bool won) {
    ++results.played;
    results.won += won ? 1 : 0;
}

void keep_first_scenes(std::vector<ReviewScene>& scenes) {
    // The minimum keeps a short list from being padded with default scenes.
    scenes.resize(std::min(scenes.size(), max_scenes));
}

class Reviewer {
public:
    Reviewer(const MatchData& match, const PlayerData& me, MatchReview& review)
        : match_(match), me_(me), micro_(review.micro), macro_(review.macro) {
        // Players without a team are left out, so a kill that involves one cannot be an opening.
        // The views point into the match.
        for (const PlayerData& player : match.players)
            if (has_team(player))
                teams_[player.puuid] = *player.team;
    }

    void review_next_round(const RoundData& round, const Kills& kills) {
        ++round_number_;
        // A round without a known outcome is missing from the team's counts, but the user's own
        // opening in it is still reviewed.
        const std::optional<bool> won = outcome_of(round);
        if (won)
            count(macro_.rounds, *won);

        // Here the round itself states the user's first event, so no opening is searched for and
        // the team's openings are not counted. With neither event, the user's first death becomes
        // a plain death scene.
        if (match_.self_derived) {
            review_own_opening(round.self_first_event == "kill", round.self_first_event == "death",
                               first_of_mine(kills, round.self_first_event == "kill" ? &KillData::killer
                                                                                     : &KillData::victim));
            return;
        }
        const KillData* my_death = first_of_mine(kills, &KillData::victim);
        const KillData* opening = opening_kill(kills);
        // Without a kill between two teams, the opening counts stay untouched, and only the user's
        // death can be shown.
        if (!opening) {
            add_scene(micro_.scenes, SceneKind::Death, my_death);
            return;
        }
        const bool killed = opening->killer == me_.puuid;
        const bool died = opening->victim == me_.puuid;
        // The opening is shown when the user took part in it, otherwise the user's first death of
        // the round. If there was none, the round adds no scene of the user.
        review_own_opening(killed, died, killed || died ? opening : my_death);
        if (won)
            review_team_opening(*opening, *won);
    }

private:
    /// Empty for a player without one.
    std::string_view team_of(const std::optional<std::string>& puuid) const {
        const auto found = puuid ? teams_.find(*puuid) : teams_.end();
        return found == teams_.end() ? std::string_view() : found->second;
    }

    /// Nothing when the winner is no team of this match.
    std::optional<bool> outcome_of(const RoundData& round) const {
        // Without this check, a winner that is neither team would be taken for a loss of the
        // user's team.
        const bool known = round.winning_team && std::ranges::any_of(teams_, [&](const auto& member) {
                               return eq_ignore_ascii_case(member.second, *round.winning_team);
                           });
        return known ? std::optional(same_team(round.winning_team, me_.team)) : std::nullopt;
    }

    // Relies on the kills being in the round's order. `role` selects whether the user is looked
    // for as killer or as victim.
    const KillData* first_of_mine(const Kills& kills, std::optional<std::string> KillData::*role) const {
        const auto found = std::ranges::find(kills, me_.puuid, role);
        return found == kills.end() ? nullptr : *found;
    }

    /// The first kill between two teams.
    const KillData* opening_kill(const Kills& kills) const {
        // Passes over kills with an unknown side and kills within one team, the user's own
        // included.
        const auto found = std::ranges::find_if(kills, [&](const KillData* kill) {
            const std::string_view killers = team_of(kill->killer);
            const std::string_view victims = team_of(kill->victim);
            return !killers.empty() && !victims.empty() && !eq_ignore_ascii_case(killers, victims);
        });
        return found == kills.end() ? nullptr : *found;
    }

    void review_own_opening(bool killed, bool died, const KillData* moment) {
        // Created even when the user had no part in the opening, so that counts of zero differ
        // from openings that were never looked at.
        OpeningCounts& openings = micro_.openings ? *micro_.openings : micro_.openings.emplace();
        openings.kills += killed ? 1 : 0;
        openings.deaths += died ? 1 : 0;
        const SceneKind kind = killed ? SceneKind::OpeningKill
                               : died ? SceneKind::OpeningDeath
                                      : SceneKind::Death;
        add_scene(micro_.scenes, kind, moment);
    }

    void review_team_opening(const KillData& opening, bool won) {
        // The opening is between two teams, so one that is not ours counts as a death for us. A
        // round won after an opening kill adds one played and one won to `opening_kill`, but no
        // scene. The same round lost adds only one played, and a scene because the result went
        // against the opening.
        const bool ours = eq_ignore_ascii_case(team_of(opening.killer), me_.team.value_or(""));
        count(ours ? macro_.opening_kill : macro_.opening_death, won);
        if (ours != won)
            add_scene(macro_.scenes, won ? SceneKind::WonAfterOpeningDeath : SceneKind::LostAfterOpeningKill,
                      &opening);
    }

    void add_scene(std::vector<ReviewScene>& scenes, SceneKind kind, const KillData* moment) const {
        if (moment)
            scenes.push_back(
                {.round = round_number_, .kind = kind, .time_in_match_ms = moment->time_in_match_ms});
    }

    const MatchData& match_;
    const PlayerData& me_;
    Micro& micro_;
    Macro& macro_;
    /// By puuid.
    std::unordered_map<std::string_view, std::string_view> teams_;
    std::uint64_t round_number_ = 0;
};

} // namespace

MatchReview build_match_review(const MatchData& match, const PlayerData& me, bool has_rounds) {
    MatchReview review;
    if (me.headshots && me.bodyshots && me.legshots)
        review.micro.hits = {*me.headshots, *me.bodyshots, *me.legshots};
    // The hits are already set, so a mode without rounds still reports them.
    if (!has_rounds || !has_team(me))
        return review;

    Kills kills = kills_as_delivered(match);
    // The round clock starts anew in each round, so this mixes the rounds. Grouping keeps the
    // order, which leaves each round's own list sorted.
    std::ranges::stable_sort(kills, is_earlier_in_round);
    const auto kills_by_round = group_by_round(kills, match.rounds.size());
    Reviewer reviewer(match, me, review);
    for (std::size_t index = 0; index < match.rounds.size(); ++index)
        reviewer.review_next_round(match.rounds[index], kills_by_round[index]);

    // Ranking comes before cutting, so that a late opening outlasts early plain deaths. With plain
    // deaths in rounds 1 to 5 and an opening death in round 9, the scenes kept are 9, 1, 2, 3, 4.
    // The team's scenes stay in round order.
    std::ranges::stable_sort(review.micro.scenes, {}, &ReviewScene::kind);
    keep_first_scenes(review.micro.scenes);
    keep_first_scenes(review.macro.scenes);
    return review;
}

} // namespace quorvine::dashboard
