#include "account/sync/account_downloads.hpp"

#include "account/match_data_requester.hpp"
#include "library/accounts/account_data.hpp"
#include "library/files/json_files.hpp"
#include "library/layout.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace quorvine::account {
namespace {

using records::RankHistory;
using StoredMatches = std::vector<records::StoredMatch>;

constexpr std::int64_t seconds_between_attempts = 86'400;
constexpr std::string_view stored_tried_at_name = "stored_tried_at.json";

template <class T>
MatchDataResult<T> or_cache_io_error(Result<T> result) {
    // The cause stays with the failure: a save that the disk refused says so in the dashboard's words.
    if (!result)
        return fail(
            auth::MatchDataError{auth::MatchDataError::Kind::CacheUnusable,
                                 fmt::format("試合データのキャッシュを読み書きできません（ディスク）: {}",
                                             result.error().message)});
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(*result);
}

/// Nothing for a missing file.
template <class T>
MatchDataResult<std::optional<T>> load_cache(const Path& path) {
    Result<T> loaded = library::read_json<T>(path);
    if (!loaded && loaded.error().is_not_found())
        return std::nullopt;
    return TRY(or_cache_io_error(std::move(loaded)));
}

template <class T>
MatchDataResult<void> save_cache(const Path& path, const T& value) {
    return or_cache_io_error(library::replace_through_random_file(path, json::to_compact(value)));
}

MatchDataResult<platform::File> open_cache_lock(const Path& path) {
    TRY(or_cache_io_error(platform::create_folders(path.parent_path())));
    platform::File file = TRY(or_cache_io_error(platform::File::open(path, platform::OpenMode::Append)));
    if (!file.try_lock().value_or(false))
        return fail(auth::network_or_server_error("日次取得を実行中です"));
    return file;
}

std::string tried_at_text(const DateTime& now) {
    return format_date_and_time(now.in_utc()) + 'Z';
}

/// A time in the future is stale too, so that a clock once set wrong does not stop the sync.
bool tried_at_is_stale(const std::optional<std::string>& text, const DateTime& now) {
    const std::optional<DateTime> tried_at = parse_rfc3339(text.value_or(""));
    return !tried_at || *tried_at > now ||
           now.unix_seconds - tried_at->unix_seconds >= seconds_between_attempts;
}

/// One row for each match, the fresh one where there are two, in the order of the match ids.
template <class Row>
std::vector<Row> merge_by_match_id(const std::vector<Row>& stored, const std::vector<Row>& fresh) {
    std::map<std::string_view, const Row*> by_id;
    for (const std::vector<Row>* rows : {&stored, &fresh})
        for (const Row& row : *rows)
            by_id[row.match_id] = &row;
    std::vector<Row> merged;
    for (const auto& [id, row] : by_id)
        merged.push_back(*row);
    return merged;
}

/// Before there was an archive, the match list held every row.
MatchDataResult<StoredMatches> load_archive(const Path& user_dir, const std::string& puuid) {
    std::optional<StoredMatches> rows =
        TRY(load_cache<StoredMatches>(library::account_stored_archive_path(user_dir, puuid)));
    if (!rows)
        rows = TRY(load_cache<StoredMatches>(library::account_match_list_path(user_dir, puuid)));
    StoredMatches archive = std::move(rows).value_or(StoredMatches());
    std::erase_if(archive, [&](const records::StoredMatch& row) { return row.puuid != puuid; });
    return archive;
}

} // namespace

AccountDownloads::AccountDownloads(const CommunityServices& services, std::string user_id, std::string puuid,
                                   const DateTime& now)
    : services_(services),
      user_id_(std::move(user_id)),
      puuid_(std::move(puuid)),
      now_(now),
      user_dir_(library::account_storage_dir(services.library, user_id_)),
      account_dir_(library::account_data_dir(user_dir_, puuid_)) {}

bool AccountDownloads::is_daily_fetch_due() const {
    return tried_at_is_stale(library::read_json<std::string>(account_dir_ / stored_tried_at_name).ok(),
                             now_) ||
           tried_at_is_stale(library::load_rank_history(user_dir_, puuid_).tried_at, now_);
}

MatchDataResult<void> AccountDownloads::fetch_stored_matches() const {
    const platform::File lock = TRY(open_cache_lock(account_dir_ / "stored.lock"));
    const Path tried_at_path = account_dir_ / stored_tried_at_name;
    if (!tried_at_is_stale(TRY(load_cache<std::string>(tried_at_path)), now_))
        return {};
    const StoredMatches archive = TRY(load_archive(user_dir_, puuid_));

    const std::uint64_t epoch = services_.community.session_epoch();
    TRY(save_cache(tried_at_path, tried_at_text(now_)));
    const StoredMatches fresh = TRY(MatchDataRequester(services_, puuid_).request_stored_matches());
    const auto commit = services_.community.lock_commit();
    if (fresh.empty() || services_.community.session_epoch() != epoch)
        return {};

    const StoredMatches merged = merge_by_match_id(archive, fresh);
    TRY(save_cache(library::account_stored_archive_path(user_dir_, puuid_), merged));
    const records::AttributionFile attributions = library::load_attribution_file({user_dir_});
    const records::OwnersFile owners = library::load_owners_file(services_.library.community_dir);
    return save_cache(library::account_match_list_path(user_dir_, puuid_),
                      library::uncovered_matches(merged, attributions, owners, user_id_, puuid_));
}

MatchDataResult<void> AccountDownloads::fetch_rank_history() const {
    const platform::File lock = TRY(open_cache_lock(account_dir_ / "rank.lock"));
    const Path path = library::account_rank_history_path(user_dir_, puuid_);
    RankHistory history = TRY(load_cache<RankHistory>(path)).value_or(RankHistory());
    if (!tried_at_is_stale(history.tried_at, now_))
        return {};

    const std::uint64_t epoch = services_.community.session_epoch();
    history.tried_at = tried_at_text(now_);
    TRY(save_cache(path, history));
    const std::vector<records::RankPoint> fresh =
        TRY(MatchDataRequester(services_, puuid_).request_rank_history());
    const auto commit = services_.community.lock_commit();
    if (fresh.empty() || services_.community.session_epoch() != epoch)
        return {};

    history.points = merge_by_match_id(history.points, fresh);
    std::ranges::stable_sort(history.points, std::greater(), &records::RankPoint::date);
    history.checked_at = history.tried_at;
    return save_cache(path, history);
}

} // namespace quorvine::account
