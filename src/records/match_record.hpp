#pragma once

#include "base/result.hpp"
#include "records/kills.hpp"
#include "records/rounds.hpp"
#include "json/form.hpp"
#include "json/value.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvine::records {

/// The library's record of one recording: matches/{id}.json.
struct MatchRecord {
    /// "public" for one of our own recordings.
    std::optional<std::string> source;
    std::optional<std::string> match_id;
    std::optional<std::string> recording_path;
    std::optional<std::string> record_started_at;
    std::optional<std::string> record_stopped_at;
    std::optional<double> duration_sec;
    std::optional<std::uint64_t> size_bytes;
    /// The map's asset path.
    std::optional<std::string> match_map;
    std::optional<std::string> queue_id;
    std::optional<std::vector<Event>> events;
    std::optional<Stats> stats;
    std::optional<std::vector<Round>> rounds;
    std::optional<std::vector<BuyPhase>> buy_phases;
    std::optional<RoundSummary> round_summary;
    std::optional<ResultRead> result;
    std::optional<std::vector<Clip>> clips;
    std::optional<json::Value> api_summary;
    /// Added to a time of the match data, it gives the time in the video.
    std::optional<double> api_offset;
    std::optional<json::Value> api;
    /// Undeclared keys. The mode filter and the verification keep their state here.
    json::Object extra;

    bool is_public() const { return source == "public"; }
    bool operator==(const MatchRecord&) const = default;
};
JSON_RECORD_FORM(MatchRecord);

Result<MatchRecord> parse_match_record(std::string_view bytes);

} // namespace quorvine::records
