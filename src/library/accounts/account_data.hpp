#pragma once

#include "library/accounts/attribution_files.hpp"
#include "library/files/input_fingerprint.hpp"
#include "records/match_data.hpp"
#include "records/rank_history.hpp"
#include "records/stored_match.hpp"

// What is kept for one game account. To the readers a missing, unreadable or malformed file is empty.
namespace quorvine::library {

/// Sees committed data only.
std::optional<records::MatchData> load_match_data(const Path& user_dir, std::string_view puuid,
                                                  std::string_view match_id);
/// In the order of the file names. Notes what it reads in `inputs`, when given.
std::vector<records::MatchData> list_account_match_data(const Path& user_dir, std::string_view puuid,
                                                        InputFingerprint* inputs = nullptr);

// Match data and its attribution entry lie in two files. Both are first saved as tentative and then
// committed, so that the next start can finish or undo what a crash cut short.
Result<void> save_match_data_tentative(const Path& user_dir, std::string_view puuid,
                                       const records::MatchData& data);
/// Success when nothing is tentative. A failure leaves both the old data and the new.
Result<void> commit_match_data(const Path& user_dir, std::string_view puuid, std::string_view match_id);
Result<void> remove_match_data(const Path& user_dir, std::string_view puuid, std::string_view match_id);

records::RankHistory load_rank_history(const Path& user_dir, std::string_view puuid);
std::vector<records::StoredMatch> load_match_list(const Path& user_dir, std::string_view puuid);

/// The account's stored matches that none of the user's verified recordings shows.
std::vector<records::StoredMatch> uncovered_matches(std::vector<records::StoredMatch> archive,
                                                    const records::AttributionFile& attributions,
                                                    const records::OwnersFile& owners,
                                                    std::string_view user_id, std::string_view puuid);
/// Makes matchlist.json anew from the archive. Without a readable archive the list stays as it is.
Result<void> write_match_list(const CommunityUserDir& folder, const records::OwnersFile& owners,
                              std::string_view user_id, std::string_view puuid);

} // namespace quorvine::library
