/*
 * Derives from the game's log lines when a match loads, starts, is entered and ends. The method
 * step passes the items of a line to their handlers, which fill open_match_, move state_ and
 * append events with the match as known so far. Id, map and mode arrive separately, so the record
 * is gathered piece by piece until close_match empties it.
 */
#include "detector/machine.hpp"

#include "base/overloaded.hpp"
#include "base/text.hpp"

#include <algorithm>

namespace quorvine::detector {
namespace {

using enum DetectorEvent::Kind;

constexpr std::size_t remembered_matches = 64;

} // namespace

void DetectorMachine::step(std::string_view line, Events& events) {
    for (const ParsedLogLine& item : parse_log_line(line))
        match(
            item,
            [&](const GameFlowTransition& change) {
                on_transition(change, parse_log_timestamp(line), events);
            },
            [&](const PregameMatchId& announced) { on_match_id(announced.id); },
            [&](const MapLoaded& map) { on_map(map.name); },
            [&](const GameMode& mode) { on_mode(mode.name, events); });
}

std::optional<core::MatchMeta> DetectorMachine::current_match() const {
    return state_ == State::InMatch ? std::optional(open_match_) : std::nullopt;
}

void DetectorMachine::on_transition(const GameFlowTransition& transition, const Stamp& stamp,
                                    Events& events) {
    const auto& [from, to] = transition;
    if (to == "TransitionToInGame") {
        on_load(from == "Pregame", stamp, events);
    } else if (from == "TransitionToInGame" && to == "InGame" && state_ != State::Idle) {
        // No mode was seen during the load, so the match starts without one, and on_mode can still
        // add it later.
        if (state_ != State::InMatch)
            start_match(events);
        open_match_.ingame_at = stamp;
        events.push_back({EnteredGame, open_match_});
    } else if (to == "MainMenu" || to == "TransitionToPregame" || to == "TransitionToMainMenu") {
        on_return_to_menu(transition, stamp, events);
    }
    last_flow_state_ = to;
}

// A load out of Pregame ends a match still open. Another load counts only while idle, so a
// repeated one changes nothing.
void DetectorMachine::on_load(bool follows_pregame, const Stamp& stamp, Events& events) {
    if (follows_pregame) {
        if (state_ == State::InMatch)
            end_match(stamp, events);
        // Only the mode is cleared; an id and a map noted before the load are kept for this match.
        open_match_.mode.reset();
        open_match_.loading_at = stamp;
        state_ = State::PregameLoad;
    } else if (state_ == State::Idle) {
        open_match_ = {.loading_at = stamp};
        state_ = State::DirectLoad;
    }
}

void DetectorMachine::on_return_to_menu(const GameFlowTransition& transition, const Stamp& stamp,
                                        Events& events) {
    // Before the load state_ is still Idle, so only the names in the transition show that agent
    // selection was left.
    const bool leaves_pregame = (transition.from == "Pregame" || transition.from == "TransitionToPregame") &&
                                transition.to == "TransitionToMainMenu";
    if (state_ == State::InMatch) {
        end_match(stamp, events);
    } else if (state_ == State::DirectLoad) {
        close_match();
    } else if (state_ == State::PregameLoad || leaves_pregame) {
        events.push_back({MatchAbandoned, open_match_});
        close_match();
    }
}

void DetectorMachine::on_match_id(const std::string& id) {
    const bool is_expected = !open_match_.id && (state_ == State::Idle || state_ == State::DirectLoad);
    // A late line can name a match already closed; its id must not be attached to the next one.
    if (is_expected && std::ranges::count(recent_match_ids_, id) == 0)
        open_match_.id = id;
}

void DetectorMachine::on_map(const std::string& name) {
    // Closing here makes the state Idle, so the InGame transition that follows starts no match.
    if (state_ == State::DirectLoad && (name == "Range" || name == "RangeV2"))
        close_match();
    else if (state_ != State::Idle || contains(last_flow_state_, "Pregame"))
        open_match_.map = name;
}

void DetectorMachine::on_mode(const std::string& name, Events& events) {
    if (state_ == State::DirectLoad && name == "ShootingRangeGameMode") {
        close_match();
    } else if (state_ == State::PregameLoad || state_ == State::DirectLoad) {
        // Set before start_match, so that MatchStarted carries the mode.
        open_match_.mode = name;
        start_match(events);
    } else if (state_ == State::InMatch && !open_match_.mode) {
        open_match_.mode = name;
    }
}

void DetectorMachine::start_match(Events& events) {
    state_ = State::InMatch;
    events.push_back({MatchStarted, open_match_});
}

void DetectorMachine::end_match(const Stamp& stamp, Events& events) {
    // The end time goes in before the event is made, and the event before close_match, which
    // empties the record.
    open_match_.ended_at = stamp;
    events.push_back({MatchEnded, open_match_});
    close_match();
}

void DetectorMachine::close_match() {
    if (open_match_.id)
        recent_match_ids_.push_back(*open_match_.id);
    // The 65th id pushes out the oldest, so the list stays at 64.
    if (recent_match_ids_.size() > remembered_matches)
        recent_match_ids_.pop_front();
    open_match_ = {};
    state_ = State::Idle;
}

} // namespace quorvine::detector
