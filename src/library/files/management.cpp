/*
 * Provides the process-wide lock for storage work, finds the folders that can hold accounts, and
 * reads and edits management files after checking that they are regular files.
 */
#include "library/files/management.hpp"

#include "base/text.hpp"
#include "library/files/guarded_files.hpp"
#include "library/files/json_files.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

// The pointer leads into `document`, so a change made through it is part of what is written later.
// Null covers a document or member that is not an object, as well as a missing key.
json::Object* object_member(json::Value& document, std::string_view key) {
    json::Object* members = document.as_object();
    if (!members)
        return nullptr;
    const auto found = members->find(key);
    return found == members->end() ? nullptr : found->second.as_object();
}

} // namespace

std::unique_lock<std::mutex> storage_management_lock() {
    // The mutex is not recursive: a thread that already holds it must not ask again.
    static std::mutex mutex;
    return std::unique_lock(mutex);
}

Result<std::vector<Path>> ensure_authority_dirs(const Path& root) {
    std::vector<Path> folders{root};
    for (const char* authority : {"rso", "personal-ostrel"})
        if (TRY(ensure_management_dir(root / authority)))
            folders.push_back(root / authority);
    const std::vector<Path> users =
        TRY(list_plain_entries(root / "community", platform::FileKind::Directory));
    // Other folders in "community" are passed over without an error.
    std::ranges::copy_if(users, std::back_inserter(folders), is_user_dir_name);
    return folders;
}

bool is_user_dir_name(const Path& path) {
    const std::string name = file_name_of(path);
    return name.size() == 16 && std::ranges::all_of(name, is_hex_digit);
}

Result<std::optional<std::vector<records::StoredMatch>>> load_match_list_guarded(const Path& path) {
    if (!TRY(ensure_regular_file(path, "試合一覧のファイル形式を確認できません")))
        return std::nullopt;
    // A malformed list is an error, so it cannot pass for a missing one.
    return TRY(read_json<std::vector<records::StoredMatch>>(path));
}

Result<void> remove_management_key(const Path& path, std::string_view object_key, std::string_view id,
                                   const RemovalFollowUp& follow_up) {
    if (!TRY(ensure_regular_file(path, "管理用 JSON のファイル形式を確認できません")))
        return {};
    json::Value document = TRY(read_json(path));
    json::Object* entries = object_member(document, object_key);
    if (!entries)
        return fail("管理用 JSON の内容を確認できません");

    // Extracting keeps the removed value alive for the follow-up, which sees the remaining entries
    // without it. The file is written only once the follow-up has succeeded.
    const auto removed = entries->extract(std::string(id));
    if (!removed)
        return {};
    if (follow_up)
        TRY(follow_up(removed.mapped(), *entries));
    return write_json_exclusive(path, document);
}

} // namespace quorvine::library
