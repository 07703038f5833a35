/*
 * Gives tests a library on disk, with helpers that write its records and read them back. The state
 * lives in files, except for the signed-in account, which is held in the scope shared with the
 * store. A recording counts as a player's own through an attribution entry, an owner and a match
 * record, which add_verified writes together. contents and restore take a snapshot and go back to
 * it, for tests that damage the same library again and again.
 */
#pragma once

#include "library/accounts/account_data.hpp"
#include "library/accounts/ownership.hpp"
#include "library/files/json_files.hpp"
#include "library/layout.hpp"
#include "library/matches/match_records.hpp"
#include "support/testing.hpp"

namespace quorvine::test {

// user_id picks the folder under community, and puuid the account within it. alice and alice_alt
// share a folder, which lets tests tell the separation of accounts from that of users.
struct Player {
    std::string user_id;
    std::string puuid;
};

inline const Player alice{"alice", "alice-main"};
inline const Player alice_alt{"alice", "alice-alt"};
inline const Player bob{"bob", "bob-main"};

inline records::AttributionEntry verified_entry(const std::string& id, const std::string& puuid,
                                                const std::string& match_id) {
    // The offset of 3 seconds is added to a time in the match to get the time in the recording: a
    // kill at 7 seconds is at 10 in the video.
    return {.recording_id = id,
            .match_link = {.confirmed_match_id = match_id, .status = records::MatchLinkStatus::Confirmed},
            .accounts = {{puuid, {records::Participant{match_id}, records::PovVerified{.offset_sec = 3}}}}};
}

/// A library in "library" beside a save folder "videos". The match of a recording is "match-{id}".
class ScratchLibrary {
public:
    // scratch, scope and store must stay in this order, since store is built from the other two.
    ScratchFolder scratch;
    std::shared_ptr<auth::AccountScope> scope = std::make_shared<auth::AccountScope>();
    library::Library store = library::new_library(scratch / "library", scope);

    std::uint64_t sign_in(const Player& player) {
        // Gives the new generation, which calls that are tied to one sign-in have to be passed.
        return scope->set_scope_key_and_account(player.user_id,
                                                auth::ScopeIdentity{player.puuid, "Name#JP1"});
    }

    library::CommunityUserDir user_dir(const Player& player) const {
        return library::community_user_dir(store, player.user_id);
    }

    /// Creates the file with its parent folders.
    Path put(const Path& path, std::string_view bytes = "bytes") const {
        must(platform::create_folders(path.parent_path()));
        must(platform::write_file(path, bytes));
        return path;
    }

    /// Imported, and nobody's yet. Gives the video.
    Path add_recording(const std::string& id) const {
        const Path video = scratch.write("videos/" + id + ".mp4", "video");
        must(library::write_match_record(store, id, {.source = "public", .recording_path = to_utf8(video)}));
        return video;
    }

    Path add_verified(const std::string& id, const Player& player = alice) const {
        // These are separate files, so a test can spoil one of them afterwards with set_entry,
        // set_owner or edit_record and leave the others as they are.
        set_entry(player, verified_entry(id, player.puuid, "match-" + id));
        set_owner(id, player);
        return add_recording(id);
    }

    void set_entry(const Player& player, const records::AttributionEntry& entry) const {
        // Reads, changes and saves the file, so the user's other entries stay and one with the
        // same id is replaced.
        records::AttributionFile file = must(library::read_attribution_file(user_dir(player)));
        file.entries[entry.recording_id] = entry;
        must(library::save_attribution_file(user_dir(player), file));
    }

    void set_owner(const std::string& id, const Player& player) const {
        records::OwnersFile owners = must(library::read_owners_file(store.community_dir));
        library::claim_recording_owner(owners, id, player.user_id);
        must(library::save_owners_file(store.community_dir, owners));
    }

    void edit_record(const std::string& id, const std::function<void(records::MatchRecord&)>& edit) const {
        // The record must already exist and be readable, as its value is taken without a check.
        records::MatchRecord record = library::read_match_record(store, id).value();
        edit(record);
        must(library::write_match_record(store, id, record));
    }

    Path add_match_data(const Player& player, const records::MatchData& data) const {
        return put(library::match_data_path(user_dir(player).dir, player.puuid, data.match_id),
                   json::to_pretty(data));
    }

    void set_archive(const Player& player, const std::vector<std::string>& match_ids) const {
        // Replaces the account's whole archive; ids from an earlier call are not kept.
        std::vector<records::StoredMatch> archive;
        for (const std::string& match_id : match_ids)
            archive.push_back({match_id, player.puuid});
        put(library::account_stored_archive_path(user_dir(player).dir, player.puuid),
            json::to_compact(archive));
    }

    std::vector<std::string> listed_matches(const Player& player) const {
        std::vector<std::string> ids;
        // This is not simply the archive: a match is left out while a recording of the account
        // stands for it.
        for (const records::StoredMatch& match : library::load_match_list(user_dir(player).dir, player.puuid))
            ids.push_back(match.match_id);
        return ids;
    }

    /// Every file with its bytes.
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : scratch.files())
            files[name] = scratch.read(name);
        return files;
    }

    /// Goes back to earlier contents. What has not changed is left alone, which keeps a sweep quick.
    void restore(const std::map<std::string, std::string>& earlier) const {
        const std::map<std::string, std::string> now = contents();
        // Extra files go first, so that a file standing where a folder belongs cannot block the
        // writes below. Folders that were added stay, as the comparison is between files.
        for (const auto& [name, bytes] : now)
            if (!earlier.contains(name))
                must(platform::remove_file(scratch / name));
        for (const auto& [name, bytes] : earlier)
            if (!now.contains(name) || now.at(name) != bytes)
                scratch.write(name, bytes);
    }
};

} // namespace quorvine::test
