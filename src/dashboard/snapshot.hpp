#pragma once

#include "dashboard/clip_entry.hpp"
#include "dashboard/match_entry.hpp"
#include "game/seasons.hpp"

namespace quorvine::dashboard {

struct RankEntry {
    std::string match;
    std::string date;
    std::optional<std::string> rank;
    std::int64_t rr = 0;
    std::optional<std::int64_t> change;
    std::int64_t elo = 0;
    std::optional<std::string> season;
    bool placement = false;
    bool is_protected = false;
};

struct RankBlock {
    std::optional<std::string> checked_at;
    std::optional<std::string> tried_at;
    /// Newest first.
    std::vector<RankEntry> points;
};

/// The answer of GET /api/dashboard, as web/src/api/snapshot.ts reads it. It is only ever written.
struct DashboardSnapshot {
    /// Newest first.
    std::vector<MatchEntry> matches;
    std::vector<ClipEntry> clips;
    std::vector<game::Season> seasons;
    RankBlock rank;
};
JSON_RECORD_FORM(DashboardSnapshot);

} // namespace quorvine::dashboard
