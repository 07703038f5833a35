#include "auth/replies.hpp"

#include "json/table.hpp"

namespace quorvine::auth {

JSON_RECORD(CommunityUser, JSON_FIELD(id), JSON_FIELD(name), JSON_FIELD(email).or_default(),
            JSON_FIELD(is_admin).or_default())

JSON_RECORD(ExchangeResult, JSON_FIELD(session_token), JSON_FIELD(expires_at), JSON_FIELD(user))

JSON_RECORD(RegisteredRiotId, JSON_FIELD(rid), JSON_FIELD(puuid), JSON_FIELD(game_name), JSON_FIELD(tag_line),
            JSON_FIELD(region), JSON_FIELD(consented_at))

std::string riot_id_text(std::string_view game_name, std::string_view tag_line) {
    return std::string(game_name) + '#' + std::string(tag_line);
}

JSON_RECORD(ReviewAllowance, JSON_FIELD(enabled), JSON_FIELD(month), JSON_FIELD(used), JSON_FIELD(limit),
            JSON_FIELD(remaining))

JSON_RECORD(MeResult, JSON_FIELD(user), JSON_FIELD(riot_ids), JSON_FIELD(review), JSON_FIELD(age_confirmed),
            JSON_FIELD(expires_at))

JSON_RECORD(RiotIdCandidate, JSON_FIELD(candidate_id), JSON_FIELD(game_name), JSON_FIELD(tag_line),
            JSON_FIELD(region), JSON_FIELD(account_level).or_default(), JSON_FIELD(candidate_expires_at),
            JSON_FIELD(expires_at))

JSON_RECORD(ConfirmResult, JSON_FIELD(riot_id), JSON_FIELD(expires_at))

JSON_RECORD(HistoryEntry, JSON_FIELD(match_id), JSON_FIELD(started_at), JSON_FIELD(length_sec).or_default(),
            JSON_FIELD(map).or_default(), JSON_FIELD(mode).or_default(), JSON_FIELD(queue).or_default())

JSON_RECORD(HistoryResult, JSON_FIELD(matches), JSON_FIELD(fetched_at), JSON_FIELD(expires_at))

JSON_RECORD(OstrelData, JSON_FIELD(data), JSON_FIELD(fetched_at).or_default(), JSON_FIELD(expires_at))

JSON_RECORD(ReviewDoneBody, JSON_FIELD(state), JSON_FIELD(rid), JSON_FIELD(review), JSON_FIELD(expires_at))

} // namespace quorvine::auth
