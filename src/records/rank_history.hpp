#pragma once

#include "base/result.hpp"
#include "json/form.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvine::records {

/// The rank after one ranked match.
struct RankPoint {
    std::string match_id;
    std::string date;
    std::uint32_t tier = 0;
    /// The rating within the tier.
    std::int64_t rr = 0;
    std::optional<std::int64_t> change;
    std::int64_t elo = 0;
    std::optional<std::string> season_id;
    bool placement = false;
    /// From demotion.
    bool is_protected = false;

    bool operator==(const RankPoint&) const = default;
};
JSON_RECORD_FORM(RankPoint);

/// rank_history.json.
struct RankHistory {
    /// The last download that brought points.
    std::optional<std::string> checked_at;
    /// The last attempt.
    std::optional<std::string> tried_at;
    /// Newest first.
    std::vector<RankPoint> points;

    bool operator==(const RankHistory&) const = default;
};
JSON_RECORD_FORM(RankHistory);

Result<RankHistory> parse_rank_history(std::string_view bytes);

} // namespace quorvine::records
