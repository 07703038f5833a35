#pragma once

#include "dashboard/match_detail.hpp"
#include "json/form.hpp"
#include "json/value.hpp"

namespace quorvine::dashboard {

/// What a recording alone cannot tell.
struct Standing {
    std::optional<std::string> rank;
    /// Damage dealt less damage taken, per round.
    std::optional<std::int64_t> damage_delta;
};

/// How a recording lies on the match's time line.
struct TacticalRecording {
    double offset = 0;
    double start = 0;
    double end = 0;
    bool window_capture = false;
};

struct MatchRecording {
    std::string id;
    bool deletable = false;
    /// Absent when the video cannot be played.
    std::optional<std::string> link;
    std::optional<std::string> poster;
};

/// A detail from online match data, a summary of a recording alone, or a row of the stored history.
struct MatchEntry {
    /// The match id, or for a summary the recording id.
    std::string id;
    /// Empty when not known.
    std::string full_date;
    std::optional<double> length_sec;
    std::string map;
    std::string agent;
    std::string mode;
    std::optional<std::string> season;
    std::optional<bool> won;
    bool draw = false;
    std::optional<std::int64_t> headshot_percent;

    // Untyped, because a summary passes on whatever its record holds.
    json::Value score;
    json::Value kda;
    json::Value acs;
    json::Value adr;
    json::Value shots;

    // Only some kinds of entry have these, and the others leave their keys out.
    std::optional<json::Value> weapons;
    std::optional<std::string> summary_match_id;
    std::optional<bool> stored;
    std::optional<Standing> standing;
    std::optional<MatchDetail> detail;
    std::optional<MatchRecording> recording;
    std::optional<TacticalRecording> tactical_recording;

    const std::string& match_id() const { return summary_match_id ? *summary_match_id : id; }
};

} // namespace quorvine::dashboard
