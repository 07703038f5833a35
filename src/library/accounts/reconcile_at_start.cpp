/*
 * Repairs the library in two passes. First each user's folder is settled against the owners file:
 * a tentative verification is finished if its recording has this user as owner, and undone
 * otherwise. Then the owners are checked against the attributions as the first pass left them on
 * disk. The first pass only reads the owners, and a failed save in it ends the repair before the
 * second.
 */
#include "library/accounts/account_data.hpp"
#include "library/accounts/ownership.hpp"
#include "library/accounts/reconcile.hpp"
#include "library/layout.hpp"
#include "platform/files.hpp"
#include "records/attribution_queries.hpp"

namespace quorvine::library {
namespace {

using records::AttributionEntry;
using records::AttributionFile;
using records::CommitState;
using records::OwnersFile;

// A folder that is missing or cannot be listed gives no paths.
std::vector<Path> paths_in(const Path& folder) {
    std::vector<Path> paths;
    if (const auto entries = platform::list_directory(folder))
        for (const platform::DirectoryEntry& entry : *entries)
            paths.push_back(folder / to_path(entry.name));
    return paths;
}

/// The repair of one user's folder.
class UserRepair {
public:
    UserRepair(CommunityUserDir folder, AttributionFile attributions, const OwnersFile& owners)
        : folder_(std::move(folder)), attributions_(std::move(attributions)), owners_(owners) {}

    // Entries are settled in memory and saved before any match data is deleted, so a crash in
    // between cannot leave a saved entry whose data this repair has removed.
    Result<void> run() {
        auto& entries = attributions_.entries;
        const std::size_t entries_before = entries.size();
        for (auto item = entries.begin(); item != entries.end();)
            item = settle(item->first, item->second) ? std::next(item) : entries.erase(item);

        if (entries.size() != entries_before || !committed_accounts_.empty())
            TRY(save_attribution_file(folder_, attributions_));
        // Checked only now, when each entry is settled: if two recordings confirmed the same match
        // for an account and one was released, the match data stays for the other.
        for (const auto& [puuid, match_id] : released_matches_)
            if (!attribution_confirms_match_for_account(attributions_, puuid, match_id))
                remove_match_data(folder_.dir, puuid, match_id).ignore();
        // Has to follow the save, because `write_match_list` reads the attributions from disk.
        for (const auto& [puuid, user_id] : committed_accounts_)
            write_match_list(folder_, owners_, user_id, puuid).ignore();
        remove_tentative_match_data();
        return {};
    }

private:
    /// Whether the entry stays.
    bool settle(const std::string& id, AttributionEntry& entry) {
        const bool is_tentative = entry.commit_state == CommitState::Tentative;
        const auto verified = records::first_verified_account_any(entry, folder_.authority);
        // Without a verified account a tentative entry has nothing to finish and goes, while a
        // committed one stays.
        if (!verified)
            return !is_tentative;

        const std::optional<std::string_view> owner = recording_owner(owners_, id);
        // The user is known here only by the folder's name, so the owner's id is turned into its
        // key before comparing.
        const bool owned_here = owner && folder_key(*owner) == file_name_of(folder_.dir);
        if (owned_here && is_tentative)
            commit(entry, verified->puuid, *owner);
        else if (!owned_here && !is_tentative)
            release(entry);
        // An entry owned here stays even if its commit failed. A tentative one that is not owned
        // here goes, and its file is swept up by `remove_tentative_match_data`.
        return owned_here;
    }

    void commit(AttributionEntry& entry, const std::string& puuid, std::string_view user_id) {
        const std::string& match_id = *entry.match_link.confirmed_match_id;
        // An id that is not safe skips the rename, which would refuse it at each start and keep
        // the entry tentative for good.
        if (is_safe_match_id(match_id) && !commit_match_data(folder_.dir, puuid, match_id)) {
            awaiting_commit_.insert(tentative_match_data_path(folder_.dir, puuid, match_id));
            return;
        }
        entry.commit_state = CommitState::Committed;
        committed_accounts_.emplace(puuid, user_id);
    }

    // Copies the ids, because `run` erases the entry right afterwards. Nothing is deleted yet,
    // since an entry not yet settled may confirm the same match.
    void release(const AttributionEntry& entry) {
        for (const auto& [puuid, account] : entry.accounts)
            if (std::holds_alternative<records::PovVerified>(account.pov))
                released_matches_.emplace_back(puuid, *entry.match_link.confirmed_match_id);
    }

    void remove_tentative_match_data() const {
        for (const Path& account : paths_in(accounts_dir(folder_.dir)))
            for (const Path& file : paths_in(account / match_data_dir_name))
                if (file_name_of(file).ends_with(tentative_suffix) && !awaiting_commit_.contains(file))
                    platform::remove_file(file).ignore();
    }

    CommunityUserDir folder_;
    AttributionFile attributions_;
    // Only a reference, so the owners file must outlive the repair and keep its content until
    // then.
    const OwnersFile& owners_;

    /// From puuid to user id.
    std::map<std::string, std::string> committed_accounts_;
    /// Pairs of puuid and match id.
    std::vector<std::pair<std::string, std::string>> released_matches_;
    /// Their entries stay tentative, and the next start tries again.
    std::set<Path> awaiting_commit_;
};

/// An entry that is still tentative by now waits for the next start, and needs its owner then.
bool may_keep_owner(const Result<AttributionFile>& attributions, const std::string& id) {
    // A file that cannot be read proves nothing, so the owner stays. A missing file reads as
    // empty, and its user loses the recording.
    if (!attributions)
        return true;
    const auto entry = attributions->entries.find(id);
    return entry != attributions->entries.end() &&
           records::first_verified_account_any(entry->second, attributions->authority);
}

Result<void> clear_unfounded_owners(const Path& community_dir, OwnersFile owners) {
    // Each user's file is read at most once, failures included. References into a std::map stay
    // valid when more users are added, so handing them out is fine.
    std::map<std::string, Result<AttributionFile>> by_user;
    const auto attributions_of = [&](const std::string& user_id) -> const Result<AttributionFile>& {
        if (!by_user.contains(user_id))
            by_user.emplace(user_id, read_attribution_file({account_storage_dir(community_dir, user_id)}));
        return by_user.at(user_id);
    };

    bool changed = false;
    for (auto& [id, ownership] : owners.recordings) {
        if (ownership.owner && !may_keep_owner(attributions_of(*ownership.owner), id)) {
            ownership.owner.reset();
            changed = true;
        }
    }
    // A recording that lost its owner but has failures noted is kept, without an owner.
    std::erase_if(owners.recordings,
                  [](const auto& item) { return item.second == records::RecordingOwnership(); });
    return changed ? save_owners_file(community_dir, owners) : Result<void>();
}

} // namespace

Result<void> reconcile_library_at_start(const Path& community_dir) {
    if (!platform::is_folder(community_dir))
        return {};
    OwnersFile owners = TRY(read_owners_file(community_dir));
    const std::vector<platform::DirectoryEntry> entries = TRY(platform::list_directory(community_dir));
    for (const platform::DirectoryEntry& entry : entries) {
        const CommunityUserDir folder{community_dir / to_path(entry.name)};
        if (!platform::is_folder(folder.dir))
            continue;
        // A user whose attributions cannot be read is passed over, and the others are still
        // repaired.
        if (Result<AttributionFile> attributions = read_attribution_file(folder))
            TRY(UserRepair(folder, std::move(*attributions), owners).run());
    }
    // Moved only here, after the last repair that refers to it.
    return clear_unfounded_owners(community_dir, std::move(owners));
}

} // namespace quorvine::library
