/*
 * Paints the picture for a given moment purely from the script and the time, keeping nothing
 * between calls, so frames can be painted in any order. Scenery always covers the whole canvas
 * first; over it goes either the result banner or the clock, score and kill feed of the round in
 * progress. Scores are counted afresh from the rounds before that moment. Positions are in the
 * 1280 x 720 layout of the brush.
 */
#include "painter/painter.hpp"

#include "analysis/template_match.hpp"
#include "painter/brush.hpp"

#include <algorithm>
#include <cmath>

namespace quorvine::painter {

namespace {

constexpr Colour ally_teal{70, 190, 170}, enemy_red{225, 70, 80}, highlight_yellow{240, 235, 80};
constexpr Colour panel{22, 28, 38}, black{0, 0, 0}, white{255, 255, 255};

constexpr double round_length_sec = 100;
constexpr double entry_life_sec = 4;

struct Score {
    int ally = 0;
    int enemy = 0;
};

// Every round that is not won counts for the enemy; there are no drawn rounds.
Score score_after(std::span<const Round> rounds) {
    const auto won = static_cast<int>(std::ranges::count_if(rounds, &Round::won));
    return {won, static_cast<int>(rounds.size()) - won};
}

/// A skyline that drifts by, in no colour that the kill feed uses.
void paint_scenery(const Canvas& canvas, double t) {
    for (int band = 0; band < 24; ++band) {
        // The last band adds 69, so even the blue base of 95 stays within a byte at 164.
        const auto shade = [&](int base) { return static_cast<std::uint8_t>(base + 3 * band); };
        fill(canvas, {0, band * 20.0, 1280, 20}, {shade(40), shade(55), shade(95)});
    }
    fill(canvas, {0, 480, 1280, 240}, {96, 84, 70});
    for (int tower = 0; tower < 16; ++tower) {
        // x runs from 1280 down to just above -200 and then starts again. The widest tower is
        // under 190, so the jump happens out of view. `abs` keeps a negative time from pushing the
        // remainder below zero.
        const double x = 1280 - std::fmod(tower * 211 + std::abs(t) * (30 + 6 * tower), 1480);
        const double height = 90 + tower * 67 % 210;
        const auto shade = static_cast<std::uint8_t>(125 - 5 * tower);
        // Later towers are darker, faster and reach further below the horizon at 480, and they
        // cover the earlier ones.
        fill(canvas, {x, 480 - height, 80.0 + tower * 37 % 110, height + 6 * tower}, {shade, shade, 120});
    }
    fill(canvas, {632, 359, 16, 2}, white);
    fill(canvas, {639, 352, 2, 16}, white);
}

void paint_hud(const Canvas& canvas, const Round& round, Score score, double t) {
    // Counts down to the round's start during the buy phase, then from 100 s. With a start at 8,
    // second 6.5 shows 0:02 and second 20 shows 1:28; past the end it stays at 0:00.
    const double runs_out = t < round.start ? round.start : round.start + round_length_sec;
    const int seconds = std::max(static_cast<int>(std::ceil(runs_out - t)), 0);
    fill(canvas, {500, 8, 282, 46}, panel);
    write(canvas, fmt::format("{}:{:02}", seconds / 60, seconds % 60), 643, 14, 34);
    write(canvas, std::to_string(score.ally), 547, 14, 34);
    write(canvas, std::to_string(score.enemy), 735, 14, 34);
    if (t < round.start) {
        fill(canvas, {52, 2, 286, 38}, panel);
        write(canvas, round.side == Side::Attack ? "attack" : "defense", 195, 8, 26);
    }
}

// The icon keeps its template's size in layout units. The black ground under the white stencil
// keeps the bar's colour from showing through.
void paint_icon(const Canvas& canvas, const analysis::KillfeedTemplate& icon, double x, double centre_y) {
    const auto height = static_cast<double>(icon.grey.height);
    const Area area{x, centre_y - height / 2, static_cast<double>(icon.grey.width), height};
    fill(canvas, area, black);
    stencil(canvas, area, icon.grey, white);
}

void paint_entry(const Canvas& canvas, const Kill& kill, double top) {
    constexpr double left = 960, boundary = 1130, right = 1264, height = 24;
    const analysis::KillfeedTemplates& icons = analysis::killfeed_templates();
    const bool player_dies = kill.role == Kill::Role::Victim;
    const double middle = top + height / 2;
    // The left part has the colour of the killer's team, the right part that of the victim's. Only
    // the player's own kills and deaths get a yellow edge and a marker, on the player's side; a
    // bystander's entry has neither.
    fill(canvas, {left, top, boundary - left, height}, player_dies ? enemy_red : ally_teal);
    fill(canvas, {boundary, top, right - boundary, height}, player_dies ? ally_teal : enemy_red);
    fill(canvas, {left + 50, middle - 2, 56, 4}, white);
    fill(canvas, {boundary + 26, middle - 2, 56, 4}, white);
    if (kill.headshot)
        paint_icon(canvas, icons.headshot, boundary - 34, middle);
    if (kill.role == Kill::Role::Killer) {
        fill(canvas, {left - 6, top, 6, height}, highlight_yellow);
        paint_icon(canvas, icons.marker_a, left + 6, middle);
    } else if (player_dies) {
        fill(canvas, {right, top, 6, height}, highlight_yellow);
        paint_icon(canvas, icons.marker_b, right - 36, middle);
    }
}

void paint_kill_feed(const Canvas& canvas, const Round& round, double t) {
    // Visible entries stack downwards in script order, and the rest move up when one expires. With
    // kills at 12 and 14, second 15 shows them at 70 and 100; at second 16 the first is gone and
    // the second stands at 70.
    double top = 70;
    for (const Kill& kill : round.kills)
        if (kill.t <= t && t < kill.t + entry_life_sec)
            paint_entry(canvas, kill, std::exchange(top, top + 30));
}

void paint_result(const Canvas& canvas, Score score) {
    fill(canvas, {0, 50, 1280, 160}, panel);
    write(canvas,
          score.ally == score.enemy  ? "draw"
          : score.ally > score.enemy ? "victory"
                                     : "defeat",
          640, 98, 64);
    write(canvas, std::to_string(score.ally), 462, 106, 52);
    write(canvas, std::to_string(score.enemy), 818, 106, 52);
}

} // namespace

void paint_frame(const Script& script, double t, const Canvas& canvas) {
    paint_scenery(canvas, t);
    if (t >= script.result_start)
        return paint_result(canvas, score_after(script.rounds));
    // Finds the first round whose buy phase is still to come; the one before it is in progress.
    // This needs the rounds sorted by `buy_start`. Before the first buy phase only the scenery
    // shows.
    const auto next = std::ranges::upper_bound(script.rounds, t, {}, &Round::buy_start);
    if (next == script.rounds.begin())
        return;
    const auto current = std::prev(next);
    // The current round is left out, so its outcome reaches the score only when the next buy phase
    // begins.
    paint_hud(canvas, *current, score_after({script.rounds.begin(), current}), t);
    paint_kill_feed(canvas, *current, t);
}

} // namespace quorvine::painter
