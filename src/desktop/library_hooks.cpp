/*
 * Builds the library backend and hands it callbacks into the application's shared state, through
 * which it asks about idleness, reads a setting and deletes media. The callbacks keep a reference
 * to Shared, which therefore has to outlive the backend.
 */
#include "desktop/library_hooks.hpp"

namespace quorvine::desktop {
namespace {

using library::MediaDeleteOutcome;

MediaDeleteOutcome delete_media_hook(Shared& shared, const Path& file) {
    if (is_game_running(shared))
        return MediaDeleteOutcome::Busy;
    // Only WouldBlock counts as Busy; any other error is reported as Failed.
    if (const Result<void> deleted = shared.playback.delete_media_file(file); !deleted)
        return deleted.error().kind == ErrorKind::WouldBlock ? MediaDeleteOutcome::Busy
                                                             : MediaDeleteOutcome::Failed;
    // The measured size still includes the deleted file, so it becomes unknown until the library's
    // worker measures again.
    shared.status.lock()->storage.used_bytes.reset();
    return MediaDeleteOutcome::Deleted;
}

} // namespace

std::shared_ptr<library::LibraryBackend> new_library_backend(Shared& shared, library::Library library) {
    auto backend = std::make_shared<library::Backend>(std::move(library));
    backend->with_desktop_hooks({
        .ffmpeg_path = ffmpeg_path(),
        .idle = [&shared] { return is_app_idle(shared); },
        .killreel_discord = [&shared] { return shared.status.lock()->killreel_discord; },
    });
    backend->with_media_deleted_hook([&shared](const Path& file) { return delete_media_hook(shared, file); });
    return backend;
}

} // namespace quorvine::desktop
