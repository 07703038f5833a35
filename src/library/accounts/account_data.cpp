/*
 * Reads and writes the files kept for one game account inside a user's folder. Match data is saved
 * in two steps, first under a tentative name and then by a rename onto the name that the loaders
 * read. The match list is derived: `write_match_list` takes the stored archive and leaves out what
 * the attributions already cover. It reads those attributions from disk, so changed entries must
 * be saved before it is called.
 */
#include "library/accounts/account_data.hpp"

#include "library/accounts/ownership.hpp"
#include "library/files/json_files.hpp"
#include "library/layout.hpp"
#include "platform/parallel.hpp"
#include "records/attribution_queries.hpp"

namespace quorvine::library {
namespace {

using records::MatchData;
using records::StoredMatch;

// The id becomes part of a file name, so it is checked before a path is built from it.
Result<void> check_match_id(std::string_view match_id) {
    return is_safe_match_id(match_id) ? Result<void>() : fail("不正な match_id です");
}

// Turns only a not-found error into success; any other failure is passed on.
Result<void> unless_missing(Result<void> result) {
    return !result && result.error().is_not_found() ? Result<void>() : result;
}

} // namespace

std::optional<MatchData> load_match_data(const Path& user_dir, std::string_view puuid,
                                         std::string_view match_id) {
    if (!is_safe_match_id(match_id))
        return std::nullopt;
    return read_json<MatchData>(match_data_path(user_dir, puuid, match_id)).ok();
}

std::vector<MatchData> list_account_match_data(const Path& user_dir, std::string_view puuid,
                                               InputFingerprint* inputs) {
    const Path folder = match_data_dir(user_dir, puuid);
    if (inputs)
        inputs->note_folder(folder);
    const auto entries = platform::list_directory(folder);
    if (!entries)
        return {};
    // The callback runs as parallel work and shares `inputs`, so noting a file must bear
    // concurrent calls. A file without the .json extension is neither noted nor read, while one
    // that fails to parse is noted and then dropped.
    return platform::collect_in_parallel(*entries, [&](const platform::DirectoryEntry& entry) {
        const Path path = folder / to_path(entry.name);
        if (path.extension() != ".json")
            return std::optional<MatchData>();
        if (inputs)
            inputs->note_file(path);
        return read_json<MatchData>(path).ok();
    });
}

Result<void> save_match_data_tentative(const Path& user_dir, std::string_view puuid, const MatchData& data) {
    TRY(check_match_id(data.match_id));
    // The commit renames this over the match data that is there: content that the disk refused fails the
    // save here instead, and the verification's next pass tries again.
    return write_json_pretty(tentative_match_data_path(user_dir, puuid, data.match_id), data);
}

Result<void> commit_match_data(const Path& user_dir, std::string_view puuid, std::string_view match_id) {
    TRY(check_match_id(match_id));
    const Path committed_path = match_data_path(user_dir, puuid, match_id);
    const Result<platform::Durability> committed =
        platform::rename_durably(tentative_match_data_path(user_dir, puuid, match_id), committed_path);
    // No tentative file means there is nothing left to rename, so committing a second time
    // succeeds. The repair at start relies on this when a crash came after the rename but before
    // the entry was saved.
    if (!committed)
        return unless_missing(fail(committed.error()));
    // The verification goes on to save what rests on the committed match data: its name is asked for
    // again first.
    if (*committed == platform::Durability::AtRisk)
        platform::ask_again_for_refused_names(committed_path.parent_path());
    return {};
}

Result<void> remove_match_data(const Path& user_dir, std::string_view puuid, std::string_view match_id) {
    // Saving refuses such an id, so there is nothing under it to remove and the call counts as
    // done.
    if (!is_safe_match_id(match_id))
        return {};
    return unless_missing(platform::remove_file(match_data_path(user_dir, puuid, match_id)));
}

records::RankHistory load_rank_history(const Path& user_dir, std::string_view puuid) {
    return read_json<records::RankHistory>(account_rank_history_path(user_dir, puuid))
        .value_or(records::RankHistory());
}

std::vector<StoredMatch> load_match_list(const Path& user_dir, std::string_view puuid) {
    return read_json<std::vector<StoredMatch>>(account_match_list_path(user_dir, puuid))
        .value_or(std::vector<StoredMatch>());
}

std::vector<StoredMatch> uncovered_matches(std::vector<StoredMatch> archive,
                                           const records::AttributionFile& attributions,
                                           const records::OwnersFile& owners, std::string_view user_id,
                                           std::string_view puuid) {
    // Holds views into `attributions`, which outlives the set.
    std::set<std::string_view> covered;
    // Only recordings that this user owns count. If the sole entry confirming match A belongs to a
    // recording without an owner, or with another one, A stays in the list. The dereference relies
    // on a verified point of view coming with a confirmed match id.
    for (const auto& [id, entry] : attributions.entries)
        if (recording_owner(owners, id) == user_id &&
            records::has_verified_pov(entry, puuid, records::AttributionAuthority::Community))
            covered.insert(*entry.match_link.confirmed_match_id);
    // Rows of other accounts go as well, whether covered or not.
    std::erase_if(archive, [&](const StoredMatch& match) {
        return match.puuid != puuid || covered.contains(match.match_id);
    });
    return archive;
}

Result<void> write_match_list(const CommunityUserDir& folder, const records::OwnersFile& owners,
                              std::string_view user_id, std::string_view puuid) {
    auto archive = read_json<std::vector<StoredMatch>>(account_stored_archive_path(folder.dir, puuid));
    if (!archive)
        return {};
    // A malformed attribution file counts as empty here, which puts each of the account's archived
    // matches in the list. A disk failure returns before the old list is touched.
    const records::AttributionFile attributions = TRY(load_attribution_file_for_update(folder));
    return write_json_shared(account_match_list_path(folder.dir, puuid),
                             uncovered_matches(std::move(*archive), attributions, owners, user_id, puuid));
}

} // namespace quorvine::library
