/*
 * Cuts a user's folder down to the registered game accounts. Both management files are read before
 * anything is deleted, so an unreadable one stops the work while the folder is whole. Then the
 * account folders go, the entries lose their unregistered accounts, and ownership is given up
 * where no verified account remains.
 */
#include "library/accounts/attribution_files.hpp"
#include "library/accounts/ownership.hpp"
#include "library/accounts/reconcile.hpp"
#include "library/layout.hpp"
#include "platform/files.hpp"
#include "records/attribution_queries.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

Result<void> remove_other_account_folders(const Path& user_dir, std::span<const std::string> registered) {
    const Path accounts = accounts_dir(user_dir);
    if (!platform::is_folder(accounts))
        return {};
    const std::vector<platform::DirectoryEntry> entries = TRY(platform::list_directory(accounts));
    for (const platform::DirectoryEntry& entry : entries) {
        const Path folder = accounts / to_path(entry.name);
        // Folders are named by the key of a puuid, so the keys are compared and not the puuids
        // themselves. A folder that cannot be removed does not stop the rest; it is found again on
        // the next run.
        if (std::ranges::find(registered, entry.name, folder_key) == registered.end() &&
            platform::is_folder(folder))
            platform::remove_tree(folder).ignore();
    }
    return {};
}

/// Whether there were any.
bool remove_other_accounts(records::AttributionEntry& entry, std::span<const std::string> registered) {
    return std::erase_if(entry.accounts, [&](const auto& account) {
               return std::ranges::find(registered, account.first) == registered.end();
           }) > 0;
}

} // namespace

Result<void> reconcile_account_data(const Path& community_dir, std::string_view user_id,
                                    std::span<const std::string> registered_puuids) {
    const CommunityUserDir folder{account_storage_dir(community_dir, user_id)};
    if (!platform::is_folder(folder.dir))
        return {};
    records::OwnersFile owners = TRY(read_owners_file(community_dir));
    records::AttributionFile attributions = TRY(read_attribution_file(folder));
    TRY(remove_other_account_folders(folder.dir, registered_puuids));

    bool attributions_changed = false;
    bool owners_changed = false;
    // Collected first and erased after the loop, because erasing from the map inside a range-for
    // would invalidate its iterator.
    std::vector<std::string> emptied;
    for (auto& [id, entry] : attributions.entries) {
        if (!remove_other_accounts(entry, registered_puuids))
            continue;
        attributions_changed = true;
        // The owner is cleared only if it is this user; a recording that someone else has claimed
        // keeps its owner.
        if (!records::first_verified_account(entry, folder.authority))
            owners_changed |= clear_recording_owner(owners, id, user_id);
        if (entry.accounts.empty())
            emptied.push_back(id);
    }
    for (const std::string& id : emptied)
        attributions.entries.erase(id);

    // Attributions are saved before owners. If the second save fails, an owner without a verified
    // entry is left, which `clear_unfounded_owners` removes at the next start.
    if (attributions_changed)
        TRY(save_attribution_file(folder, attributions));
    return owners_changed ? save_owners_file(community_dir, owners) : Result<void>();
}

} // namespace quorvine::library
