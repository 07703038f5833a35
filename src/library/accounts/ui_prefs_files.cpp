/*
 * Keeps one account's UI preferences in a JSON file and merges the favorites of many accounts into
 * one sorted set. Clean-up asks that set whether a recording is starred, so one account that fails
 * to read fails the whole merge.
 */
#include "library/accounts/ui_prefs_files.hpp"

#include "library/files/guarded_files.hpp"
#include "library/files/json_files.hpp"
#include "library/layout.hpp"

namespace quorvine::library {

using records::UiPrefs;

Result<UiPrefs> load_ui_prefs_file(const Path& path) {
    return recover_from(ErrorKind::NotFound, read_json<UiPrefs>(path));
}

Result<void> write_ui_prefs_file(const Path& path, const UiPrefs& prefs) {
    return write_json_pretty(path, prefs);
}

Result<Favorites> load_all_favorites(std::span<const Path> authority_dirs) {
    Favorites favorites;
    for (const Path& folder : authority_dirs) {
        const std::vector<Path> accounts =
            TRY(list_plain_entries(accounts_dir(folder), platform::FileKind::Directory));
        for (const Path& account : accounts) {
            const Path path = account / ui_prefs_name;
            if (!TRY(ensure_regular_file(path, "お気に入りの保存形式を確認できません")))
                continue;
            const UiPrefs prefs = TRY(load_ui_prefs_file(path));
            favorites.insert(prefs.favorite.begin(), prefs.favorite.end());
        }
    }
    return favorites;
}

bool is_favorite_recording(const Favorites& favorites, std::string_view id) {
    const std::string clip_prefix = std::string(id) + ':';
    // The colon keeps ids apart: for "m1" the search starts at "m1:", finds "m1:ace" and passes
    // over "m12:ace". Entries with one prefix lie side by side in the sorted set, so testing the
    // first is enough.
    const auto clip = favorites.lower_bound(clip_prefix);
    return favorites.contains(id) || (clip != favorites.end() && clip->starts_with(clip_prefix));
}

} // namespace quorvine::library
