#pragma once

#include "core/recording_settings.hpp"
#include "records/match_data.hpp"
#include "records/match_record.hpp"

#include <span>

namespace quorvine::library {

struct ModeDecision {
    /// `Undecided` waits for the match data.
    enum class Verdict { NotApplicable, Undecided, Keep, Discard, AlreadyDiscarded };

    Verdict verdict = Verdict::NotApplicable;
    /// Always set with `Discard`, and with `Keep` when it is known.
    std::optional<std::string> queue;

    bool operator==(const ModeDecision&) const = default;
};

/// The game's log names only a few modes, by their class.
std::optional<std::string> queue_of_game_mode(std::string_view game_mode);

/// `match_data` may be null. A recording is protected by being a favourite, or by its clips or killreel.
ModeDecision decide_recording_mode(const records::MatchRecord& record,
                                   std::span<const core::MatchMode> wanted,
                                   const records::MatchData* match_data, bool is_protected);

} // namespace quorvine::library
