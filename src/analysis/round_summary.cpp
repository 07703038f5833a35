/*
 * Gives an undecided last round the outcome of the match, and adds up rounds into totals for the
 * whole and for each side.
 */
#include "analysis/round_summary.hpp"

#include "base/numbers.hpp"

namespace quorvine::analysis {

using records::Round;

namespace {

void add_round(records::SideSummary& side, const Round& round) {
    ++side.rounds;
    side.won += round.result == "win";
    side.lost += round.result == "lose";
    side.kills = saturating_add(side.kills, round.kills);
    // Counts the rounds with a death, not the deaths: a merged round with two adds one.
    side.deaths += round.deaths > 0;
}

} // namespace

void settle_last_round(std::span<Round> rounds, const std::optional<std::string>& outcome) {
    // A result that the scores already gave is kept, and a draw settles nothing.
    if (!rounds.empty() && !rounds.back().result && (outcome == "win" || outcome == "lose"))
        rounds.back().result = outcome;
}

std::optional<records::RoundSummary> summarize_rounds(std::span<const Round> rounds) {
    if (rounds.empty())
        return std::nullopt;
    records::RoundSummary summary;
    for (const Round& round : rounds) {
        ++summary.rounds;
        summary.won += round.result == "win";
        summary.lost += round.result == "lose";
        summary.first_kills += round.first == "kill";
        summary.first_deaths += round.first == "death";
        // A round whose side is unknown counts in the totals alone, so the two sides may add up to
        // less.
        if (round.side == "attack")
            add_round(summary.by_side.attack, round);
        else if (round.side == "defense")
            add_round(summary.by_side.defense, round);
    }
    return summary;
}

} // namespace quorvine::analysis
