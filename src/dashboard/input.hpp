#pragma once

#include "base/path.hpp"
#include "game/seasons.hpp"
#include "records/match_data.hpp"
#include "records/match_record.hpp"
#include "records/rank_history.hpp"
#include "records/stored_match.hpp"

namespace quorvine::dashboard {

/// A recording with its record as the dashboard is to show it.
struct InputRecording {
    std::string recording_id;
    records::MatchRecord record;
};

struct LibraryMediaFolders {
    Path thumbs;
    Path clips;
    Path montages;
    /// When empty, the thumbnail of a Medal clip is looked for near the clip.
    Path medal_thumbs;
};

/// One account's part of the library.
struct DashboardInput {
    std::vector<InputRecording> recordings;
    std::vector<records::MatchData> match_data;
    std::vector<records::StoredMatch> stored_matches;
    records::RankHistory rank_history;
    std::span<const game::Season> seasons = game::seasons();
    LibraryMediaFolders media_folders;
    /// Empty when the account has no game account.
    std::string puuid;

    bool is_own(const records::StoredMatch& match) const { return !puuid.empty() && match.puuid == puuid; }
};

} // namespace quorvine::dashboard
