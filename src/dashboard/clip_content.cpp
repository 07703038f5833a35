/*
 * Works out what a clip shows: marks, kills, weapon, title and round. Match data gives times that
 * must be moved by an offset into video time, while recorded events are used at their own times.
 * Both kinds of marks pass through in_time_order, and marks_between then cuts out a stretch and
 * counts from its start.
 */
#include "dashboard/clip_content.hpp"

#include "base/numbers.hpp"
#include "base/tally.hpp"
#include "dashboard/entry_values.hpp"

#include <fmt/core.h>

#include <algorithm>

namespace quorvine::dashboard {

using records::KillData;

namespace {

std::string kill_label(const KillData& kill, const MatchSideData& side) {
    const std::string victim = side.agent_of(kill.victim);
    const std::string weapon = weapon_name(kill);
    // With victim A, weapon B and a headshot this gives "AをBで（HS）"; with neither name it gives
    // "キル".
    return (victim.empty() ? "" : victim + "を") + (weapon.empty() ? "キル" : weapon + "で") +
           (kill.details && kill.details->headshot ? "（HS）" : "");
}

std::string death_label(const KillData& death, const MatchSideData& side) {
    const std::string killer = side.agent_of(death.killer);
    return killer.empty() ? "デス" : killer + "にやられた";
}

Marks in_time_order(Marks marks) {
    // NaN has to go before the sort, since it breaks the ordering the sort depends on. Marks at
    // the same time keep their insertion order, so in match_marks a kill precedes a death.
    std::erase_if(marks, [](const ClipMark& mark) { return !std::isfinite(mark.t); });
    std::ranges::stable_sort(marks, {}, &ClipMark::t);
    return marks;
}

} // namespace

Marks match_marks(const MatchSideData& side, double offset) {
    Marks marks;
    for (const KillData* kill : side.my_kills)
        marks.push_back(
            {seconds_of(kill->time_in_match_ms, offset), MarkKind::Kill, kill_label(*kill, side)});
    for (const KillData* death : side.my_deaths)
        marks.push_back(
            {seconds_of(death->time_in_match_ms, offset), MarkKind::Death, death_label(*death, side)});
    return in_time_order(std::move(marks));
}

Marks event_marks(const records::MatchRecord& record) {
    if (!record.events)
        return {};
    Marks marks;
    for (const records::Event& event : *record.events) {
        if (event.is_kill())
            marks.push_back({event.t, MarkKind::Kill, event.hs ? "キル（HS）" : "キル"});
        else if (event.is_death())
            marks.push_back({event.t, MarkKind::Death, "デス"});
    }
    return in_time_order(std::move(marks));
}

Marks marks_between(const Marks& marks, double from, double to) {
    Marks inside;
    for (const ClipMark& mark : marks)
        if (mark.t >= from && mark.t <= to)
            inside.push_back({round_to_decimals(mark.t - from, 3), mark.kind, mark.label});
    return inside;
}

Kills kills_between(const MatchSideData& side, double offset, double from, double to) {
    Kills inside;
    // The pointers are taken over from side, so the kills they point to must outlive the result.
    for (const KillData* kill : side.my_kills)
        if (const double t = seconds_of(kill->time_in_match_ms, offset); t >= from && t <= to)
            inside.push_back(kill);
    return inside;
}

std::optional<std::string> most_used_weapon(const Kills& kills) {
    Tally<std::string> weapons;
    for (const KillData* kill : kills)
        weapons.add(weapon_name(*kill));
    const std::optional<std::string> winner = weapons.winner();
    return winner == "" ? std::nullopt : winner;
}

std::uint32_t headshot_kills(const Kills& kills) {
    return static_cast<std::uint32_t>(std::ranges::count_if(
        kills, [](const KillData* kill) { return kill->details && kill->details->headshot; }));
}

std::string clip_title(const MatchEntry& entry, std::uint64_t kills) {
    return fmt::format("{}{}キル", entry.map == unknown_map ? "" : entry.map + "で", kills);
}

std::int64_t clip_length_sec(double seconds) {
    // Halves go to the even number: 2.5 gives 2, and 0.4 rounds to 0 and is raised to 1.
    return std::max<std::int64_t>(round_half_even(seconds), 1);
}

// The index counts from zero. The pointer leads into the entry's own round_list and is invalid
// once that list reallocates.
const RoundRow* find_round(const MatchEntry& entry, std::uint32_t round_index) {
    return entry.detail && round_index < entry.detail->round_list.size()
               ? &entry.detail->round_list[round_index]
               : nullptr;
}

void place_in_round(ClipScene& scene, const MatchEntry& entry, std::uint32_t round_index) {
    // The shown number counts from one and is set even when the entry lacks the round. Widening
    // before the addition keeps the largest index from wrapping to 0.
    scene.round = std::uint64_t{round_index} + 1;
    const RoundRow* row = find_round(entry, round_index);
    if (!row)
        return;
    scene.first_kill = row->first_kill;
    scene.side = row->side;
    // A clutch of 3 is written as "1v3"; a missing or zero one leaves the scene's field alone.
    if (row->won && row->clutch && *row->clutch > 0)
        scene.clutch = fmt::format("1v{}", *row->clutch);
}

} // namespace quorvine::dashboard
