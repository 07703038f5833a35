/*
 * Answers the server's requests, largely by handing them to the functions that do the work, along
 * with the library, the hooks and the dashboard cache that the backend keeps between calls. The
 * hooks must be in place before requests arrive, since they are read without a lock. Two
 * operations do more here: deletion first refuses whatever is busy, and saving preferences
 * validates them first.
 */
#include "library/backend/backend.hpp"

#include "library/backend/in_use.hpp"
#include "library/backend/media_deletion.hpp"
#include "library/backend/preferences.hpp"
#include "library/files/management.hpp"
#include "library/views/account_status.hpp"
#include "library/views/dashboard_view.hpp"
#include "library/views/match_listing.hpp"
#include "library/views/media_files.hpp"
#include "platform/files.hpp"
#include "json/json.hpp"

namespace quorvine::library {
namespace {

MediaDeleteOutcome delete_file(const Path& file) {
    return platform::remove_file(file) ? MediaDeleteOutcome::Deleted : MediaDeleteOutcome::Failed;
}

} // namespace

Backend::Backend(Library library) : library_(std::move(library)), media_deleted_(delete_file) {}

Backend& Backend::with_desktop_hooks(DesktopHooks hooks) {
    desktop_hooks_ = std::move(hooks);
    return *this;
}

// Replaces the plain file removal instead of adding to it, so the new hook has to remove the file
// itself and report the outcome.
Backend& Backend::with_media_deleted_hook(MediaDeletedHook hook) {
    media_deleted_ = std::move(hook);
    return *this;
}

std::shared_ptr<auth::AccountScope> Backend::account_scope() {
    return library_.account_scope;
}

json::Value Backend::auth_status() {
    return auth_status_json(library_);
}

std::optional<SharedJsonText> Backend::dashboard_for_generation(Generation generation) {
    return dashboard_snapshot(library_, generation, dashboard_cache_);
}

std::optional<JsonText> Backend::matches_for_generation(Generation generation) {
    return matches_listing(library_, generation);
}

std::optional<Path> Backend::video_file(std::string_view id) {
    return resolve_video_file(library_, id);
}

std::optional<Path> Backend::thumbnail_file(std::string_view id) {
    return resolve_thumbnail_file(library_, id);
}

std::optional<Path> Backend::highlight_thumbnail_file(std::string_view id, std::uint32_t n) {
    return resolve_highlight_thumbnail(library_, id, n);
}

std::optional<Path> Backend::clip_file(std::string_view id, std::uint32_t n) {
    return resolve_clip_file(library_, id, n);
}

std::optional<Path> Backend::medal_clip_file(std::string_view id, std::uint32_t n, bool thumbnail) {
    return resolve_medal_clip(library_, id, n, thumbnail);
}

std::optional<Path> Backend::killreel_file(std::string_view id) {
    return resolve_killreel_file(library_, id);
}

MediaDeleteOutcome Backend::delete_media(std::string_view id, MediaKind kind, std::uint64_t generation) {
    // Both are held to the end, so that no clean-up and no killreel can begin meanwhile.
    const auto storage = storage_management_lock();
    const auto slot = killreel_->lock();
    const std::optional<KillreelJob>& job = *slot;
    // A killreel job blocks the deletion only while it runs and only for its own recording; a
    // finished job, or one for another id, lets it pass. A desktop that is not idle blocks it
    // whatever the recording, and without desktop hooks that test is skipped.
    if ((job && job->running && job->match_id == id) || is_recording_in_use(id) ||
        (desktop_hooks_ && !desktop_hooks_->idle()))
        return MediaDeleteOutcome::Busy;
    return delete_scoped_media(library_, id, kind, generation, media_deleted_);
}

Result<json::Value, PrefsError> Backend::load_prefs() {
    return json::to_value(TRY(load_scope_prefs(library_)));
}

Result<json::Value, PrefsError> Backend::save_prefs(Generation generation, const json::Value& prefs) {
    // Comes before the storage lock and the account lookup, so malformed input gives `Invalid`
    // even when no account is current.
    const Result<records::UiPrefs> valid = validate_ui_prefs(prefs);
    if (!valid)
        return fail(PrefsError{PrefsError::Kind::Invalid, valid.error().message});
    TRY(save_scope_prefs(library_, generation, *valid));
    // Answers with the validated copy, from which repeated ids are gone, so the caller sees what
    // was written and not what it sent.
    return json::to_value(*valid);
}

} // namespace quorvine::library
