#pragma once

#include "core/recording_meta.hpp"
#include "detector/log_line.hpp"

#include <deque>

namespace quorvine::detector {

struct DetectorEvent {
    enum class Kind { MatchStarted, EnteredGame, MatchEnded, MatchAbandoned, LogReset };

    Kind kind;
    /// What was known of the match at that moment; empty for `LogReset`.
    core::MatchMeta match;

    bool operator==(const DetectorEvent&) const = default;
};

/// Turns the lines of one log into match events. The practice range makes none.
class DetectorMachine {
public:
    void step(std::string_view line, std::vector<DetectorEvent>& events);

    std::optional<core::MatchMeta> current_match() const;

private:
    /// A load is direct when no agent selection came before it.
    enum class State { Idle, PregameLoad, DirectLoad, InMatch };

    using Events = std::vector<DetectorEvent>;
    using Stamp = std::optional<std::string>;

    void on_transition(const GameFlowTransition& transition, const Stamp& stamp, Events& events);
    void on_load(bool follows_pregame, const Stamp& stamp, Events& events);
    void on_return_to_menu(const GameFlowTransition& transition, const Stamp& stamp, Events& events);
    void on_match_id(const std::string& id);
    void on_map(const std::string& name);
    void on_mode(const std::string& name, Events& events);

    void start_match(Events& events);
    void end_match(const Stamp& stamp, Events& events);
    void close_match();

    State state_ = State::Idle;
    core::MatchMeta open_match_;
    std::string last_flow_state_;
    /// The game goes on mentioning a match's id after it is over.
    std::deque<std::string> recent_match_ids_;
};

} // namespace quorvine::detector
