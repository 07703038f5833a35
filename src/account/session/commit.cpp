#include "account/session/commit.hpp"

#include "base/log.hpp"
#include "library/accounts/attribution_files.hpp"
#include "library/accounts/reconcile.hpp"
#include "library/layout.hpp"
#include "platform/files.hpp"

namespace quorvine::account {
namespace {

void forget_removed_riot_ids(const AccountState& state, const std::string& user_id) {
    std::vector<std::string> registered;
    for (const auth::RegisteredRiotId& riot_id : state.community.registered_riot_ids())
        registered.push_back(riot_id.puuid);
    const Result<void> tidied =
        library::reconcile_account_data(state.library.community_dir, user_id, registered);
    if (!tidied)
        log_line("外された Riot ID の手元データを整理できません: {}", tidied.error());
}

Result<void> remove_user_from_owners(const Path& community_dir, const std::string& user_id) {
    records::OwnersFile owners = TRY(library::load_owners_file_for_update(community_dir));
    bool changed = false;
    for (auto& [id, ownership] : owners.recordings) {
        changed |= ownership.failed_users.erase(user_id) > 0;
        if (ownership.owner == user_id) {
            ownership.owner.reset();
            changed = true;
        }
    }
    if (!changed)
        return {};
    std::erase_if(owners.recordings,
                  [](const auto& entry) { return entry.second == records::RecordingOwnership{}; });
    return library::save_owners_file(community_dir, owners);
}

void forget_deleted_account(AccountState& state, const std::string& user_id) {
    if (const Result<void> removed = remove_user_from_owners(state.library.community_dir, user_id); !removed)
        log_line("退会時に owners.json を更新できません: {}", removed.error());
    const auto cache = state.cache.lock();
    if (!cache->keep_user_ids.contains(user_id))
        cache->pending_purge.insert(user_id);
}

/// False when the cache had this status already.
bool cache_status(AccountState& state, const auth::CommunitySessionState& status) {
    const auto cache = state.cache.lock();
    cache->generation = state.scope_generation();
    return std::exchange(cache->status, status) != status;
}

Result<void> purge_deleted_users(AccountState& state) {
    const std::set<std::string> pending = state.cache.lock()->pending_purge;
    for (const std::string& user_id : pending)
        if (platform::remove_tree(library::account_storage_dir(state.library, user_id)))
            state.cache.lock()->pending_purge.erase(user_id);
    if (!state.cache.lock()->pending_purge.empty())
        return fail("手元のデータを削除できませんでした。次の確認で再試行します。");
    return {};
}

} // namespace

Result<void> commit_community_state(AccountState& state) {
    // Held throughout, so that the status and the generation belong together, and so that a commit which
    // began earlier cannot put an older status over a newer one.
    const auto commit = state.community.lock_commit();
    const auth::CommunitySessionState status = state.community.account_status();

    const auto* user = std::get_if<auth::SignedIn>(&status);
    if (user == nullptr || user->offline_since) {
        state.match_data_cooldown.clear();
        state.daily_sync.reset_daily_sync();
    } else if (user->review) { // only the service's full account of the user has an allowance
        forget_removed_riot_ids(state, user->user_id);
    }

    library::select_storage_account(state.library, state.scope_generation(),
                                    state.community.current_user_id());
    const bool is_news = cache_status(state, status);
    if (const auto* deleted = std::get_if<auth::AccountDeleted>(&status); deleted != nullptr && is_news)
        forget_deleted_account(state, deleted->user_id);
    return purge_deleted_users(state);
}

} // namespace quorvine::account
