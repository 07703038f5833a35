/*
 * Validates, loads and saves the UI preferences of the current account. Loading and saving both
 * look up the scope to find the file, and check that it is still current: loading after the read,
 * saving before the write. Saving expects preferences that were already validated, as it applies
 * no limits itself.
 */
#include "library/backend/preferences.hpp"

#include "library/accounts/ui_prefs_files.hpp"
#include "library/files/management.hpp"
#include "library/layout.hpp"
#include "library/scope/current_scope.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

using records::UiPrefs;
using Kind = PrefsError::Kind;

constexpr std::size_t most_clip_ids = 2000;
// Counted in bytes, not characters: 86 characters of three UTF-8 bytes each make 258 and are
// refused.
constexpr std::size_t longest_clip_id_bytes = 256;
constexpr std::size_t longest_season_id_bytes = 128;

bool has_overlong_id(const std::vector<std::string>& ids) {
    return std::ranges::any_of(ids, [](const std::string& id) { return id.size() > longest_clip_id_bytes; });
}

void remove_repeats(std::vector<std::string>& ids) {
    std::set<std::string> seen;
    // `insert` reports false for an id seen before, so the first of each stays in its place: b, a,
    // b becomes b, a.
    std::erase_if(ids, [&](const std::string& id) { return !seen.insert(id).second; });
}

Path prefs_path(const CurrentScope& scope) {
    return account_ui_prefs_path(scope.user_dir.dir, scope.puuid());
}

} // namespace

Result<UiPrefs> validate_ui_prefs(const json::Value& value) {
    UiPrefs prefs = TRY(records::ui_prefs_from_value(value).context("UI 設定の形式が不正です: "));
    // Counted before repeats are dropped, so 2001 copies of one id are refused although one would
    // remain.
    if (prefs.favorite.size() > most_clip_ids || prefs.imported.size() > most_clip_ids)
        return fail("お気に入りの件数が上限を超えています");
    if (has_overlong_id(prefs.favorite) || has_overlong_id(prefs.imported))
        return fail("クリップ ID の長さが上限を超えています");
    if (prefs.season_id && prefs.season_id->size() > longest_season_id_bytes)
        return fail("シーズン ID の長さが上限を超えています");
    remove_repeats(prefs.favorite);
    remove_repeats(prefs.imported);
    return prefs;
}

Result<UiPrefs, PrefsError> load_scope_prefs(const Library& library) {
    const std::optional<CurrentScope> scope = current_scope_dir(library);
    if (!scope)
        return fail(PrefsError{Kind::NoScope});
    Result<UiPrefs> prefs = load_ui_prefs_file(prefs_path(*scope));
    if (!prefs)
        return fail(PrefsError{Kind::Failed, prefs.error().message});
    // The account may have changed during the read; without this, the old account's preferences
    // would be given out as the new one's.
    if (!is_still_current(library, scope->generation))
        return fail(PrefsError{Kind::ScopeChanged});
    return std::move(*prefs);
}

Result<void, PrefsError> save_scope_prefs(const Library& library, std::optional<std::uint64_t> generation,
                                          const UiPrefs& prefs) {
    // A clean-up that is under way has read the favourites already.
    const auto storage = storage_management_lock();
    // Looked up after the lock is held, since the account may change during the wait for it.
    const std::optional<CurrentScope> scope = current_scope_dir(library);
    if (!scope)
        return fail(PrefsError{Kind::NoScope});
    // Without a generation only the second test applies, and the save goes to whichever account is
    // current.
    if ((generation && generation != scope->generation) || !is_still_current(library, scope->generation))
        return fail(PrefsError{Kind::ScopeChanged});
    if (const Result<void> written = write_ui_prefs_file(prefs_path(*scope), prefs); !written)
        return fail(PrefsError{Kind::Failed, written.error().message});
    return {};
}

} // namespace quorvine::library
