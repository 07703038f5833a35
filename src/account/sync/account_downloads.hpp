#pragma once

#include "account/services.hpp"
#include "base/date_time.hpp"

namespace quorvine::account {

/// The two daily downloads of one game account, merged into the files of its folder. The time of an
/// attempt is saved before its request, so a failing service is not asked again that day.
class AccountDownloads {
public:
    AccountDownloads(const CommunityServices& services, std::string user_id, std::string puuid,
                     const DateTime& now);

    bool is_daily_fetch_due() const;

    // Each succeeds without doing anything when its last attempt was less than a day ago.
    MatchDataResult<void> fetch_stored_matches() const;
    MatchDataResult<void> fetch_rank_history() const;

private:
    CommunityServices services_;
    std::string user_id_;
    std::string puuid_;
    DateTime now_;
    Path user_dir_;
    Path account_dir_;
};

} // namespace quorvine::account
