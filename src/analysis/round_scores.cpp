/*
 * Makes the score readings of a list of rounds agree with each other and derives the results from
 * them, rewriting the list in place. Merging comes first because the later steps take a round's
 * place in the list as a count of rounds. Doubtful readings are then dropped before the gaps are
 * filled from the other team's score. Filling can reveal further duplicates, so merging runs again
 * before the results are decided.
 */
#include "analysis/round_scores.hpp"

#include "base/tally.hpp"

#include <utility>

namespace quorvine::analysis {

using records::Round;

namespace {

using Score = std::optional<std::uint32_t>;

bool has_both_scores(const Round& round) {
    return round.ally_before && round.enemy_before;
}

/// Whether the scores went up by exactly so much from one round to the other.
bool scores_rose_by(const Round& from, const Round& to, std::uint32_t ally, std::uint32_t enemy) {
    // An absent score in the later round compares unequal to any number, so a gap never passes for
    // a match.
    return has_both_scores(from) && to.ally_before == *from.ally_before + ally &&
           to.enemy_before == *from.enemy_before + enemy;
}

void merge_same_score_rounds(std::vector<Round>& rounds) {
    std::vector<Round> merged;
    for (Round& round : rounds) {
        // Equal scores mean that no round was decided in between, so both entries are one round.
        // The later entry survives with the kills and deaths of both, but the first kill or death
        // of the earlier one takes precedence. The earlier entry must be read before it is popped,
        // which ends the life of the reference.
        if (!merged.empty() && scores_rose_by(merged.back(), round, 0, 0)) {
            const Round& earlier = merged.back();
            round.kills += earlier.kills;
            round.deaths += earlier.deaths;
            if (earlier.first)
                round.first = earlier.first;
            merged.pop_back();
        }
        // Numbers follow the merged list, from 1 without gaps.
        round.n = static_cast<std::uint32_t>(merged.size() + 1);
        merged.push_back(std::move(round));
    }
    rounds = std::move(merged);
}

struct ScoreReading {
    std::size_t position;
    std::uint32_t value;

    /// A score never falls, and rises by at most one a round.
    bool can_lead_to(const ScoreReading& later) const {
        // The first test also keeps the unsigned subtraction from wrapping. A 3 at position 2 can
        // lead to a 5 at position 4, but not to a 6.
        return later.value >= value && later.value - value <= later.position - position;
    }
};

void drop_inconsistent_scores(std::vector<Round>& rounds, Score Round::*score) {
    constexpr std::size_t neighbours = 3;
    std::vector<ScoreReading> readings;
    for (std::size_t position = 0; position < rounds.size(); ++position)
        if (const Score& value = rounds[position].*score)
            readings.push_back({position, *value});

    // Each reading is judged against up to three on either side and itself, and stays only if more
    // than half agree. In 0, 1, 7, 2, 2 the 7 agrees with itself alone, 1 of 5, and goes, while
    // the 1 before it has 4 of 5. Dropping leaves `readings` untouched, so no verdict depends on
    // an earlier one.
    for (std::size_t judged = 0; judged < readings.size(); ++judged) {
        const std::size_t first = judged - std::min(judged, neighbours);
        const std::size_t end = std::min(judged + neighbours + 1, readings.size());
        std::size_t agreeing = 0;
        for (std::size_t other = first; other < end; ++other)
            agreeing += readings[std::min(judged, other)].can_lead_to(readings[std::max(judged, other)]);
        if (2 * agreeing <= end - first)
            (rounds[readings[judged].position].*score).reset();
    }
}

/// The rounds played before the first one seen, when four in five of the complete readings agree.
std::optional<std::int64_t> rounds_missed(const std::vector<Round>& rounds) {
    Tally<std::int64_t> offsets;
    // The two scores add up to the rounds played before this one, of which n - 1 are in the list.
    // A first round seen at 3:2 gives 5 + 0 = 5 missed. The 64-bit type lets a misreading give a
    // negative number instead of wrapping.
    for (const Round& round : rounds)
        if (has_both_scores(round))
            offsets.add(std::int64_t{*round.ally_before} + *round.enemy_before - round.n + 1);
    const auto ranking = offsets.ranking();
    const auto complete = static_cast<std::size_t>(std::ranges::count_if(rounds, has_both_scores));
    if (ranking.empty() || 5 * ranking.front().count < 4 * complete)
        return std::nullopt;
    return ranking.front().value;
}

void complete_scores(std::vector<Round>& rounds) {
    const auto missed = rounds_missed(rounds);
    if (!missed)
        return;
    for (Round& round : rounds) {
        // Round 4 with 5 missed has 8 rounds before it, so a known score of 5 makes the other 3. A
        // known score above the number played would give a negative one and is left unanswered, as
        // is a round with neither score.
        const auto complete = [played = round.n + *missed - 1](Score& missing, const Score& known) {
            if (!missing && known && std::in_range<std::uint32_t>(played - *known))
                missing = static_cast<std::uint32_t>(played - *known);
        };
        complete(round.ally_before, round.enemy_before);
        complete(round.enemy_before, round.ally_before);
    }
}

void decide_results(std::vector<Round>& rounds) {
    // The result shows only in the next round's scores. A missing score or a jump of more than one
    // point leaves it as it was.
    for (std::size_t i = 0; i + 1 < rounds.size(); ++i) {
        if (scores_rose_by(rounds[i], rounds[i + 1], 1, 0))
            rounds[i].result = "win";
        else if (scores_rose_by(rounds[i], rounds[i + 1], 0, 1))
            rounds[i].result = "lose";
    }
}

} // namespace

void reconcile_scores(std::vector<Round>& rounds) {
    merge_same_score_rounds(rounds);
    drop_inconsistent_scores(rounds, &Round::ally_before);
    drop_inconsistent_scores(rounds, &Round::enemy_before);
    complete_scores(rounds);
    merge_same_score_rounds(rounds);
    decide_results(rounds);
}

} // namespace quorvine::analysis
