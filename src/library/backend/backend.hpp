#pragma once

#include "library/backend/killreel_state.hpp"
#include "library/backend/library_backend.hpp"
#include "library/library.hpp"
#include "library/views/dashboard_cache.hpp"

namespace quorvine::library {

struct DesktopHooks {
    Path ffmpeg_path;
    /// No game, no recording, nothing finishing, not quitting.
    std::function<bool()> idle;
    /// Whether killreels get the voice chat's track.
    std::function<bool()> killreel_discord;
};

/// Deletes one media file, and gives `Deleted`, `Failed`, or `Busy` to refuse. While it runs the account
/// cannot change, so it must not wait for anything that changes the account.
using MediaDeletedHook = std::function<MediaDeleteOutcome(const Path& file)>;

/// The library as the server sees it.
class Backend final : public LibraryBackend {
public:
    explicit Backend(Library library);

    // Before the backend is handed to the server. Without desktop hooks no killreel can be made; without
    // the other hook a file is simply deleted.
    Backend& with_desktop_hooks(DesktopHooks hooks);
    Backend& with_media_deleted_hook(MediaDeletedHook hook);

    std::shared_ptr<auth::AccountScope> account_scope() override;
    json::Value auth_status() override;

    std::optional<SharedJsonText> dashboard_for_generation(Generation generation) override;
    std::optional<JsonText> matches_for_generation(Generation generation) override;

    std::optional<Path> video_file(std::string_view id) override;
    std::optional<Path> thumbnail_file(std::string_view id) override;
    std::optional<Path> highlight_thumbnail_file(std::string_view id, std::uint32_t n) override;
    std::optional<Path> clip_file(std::string_view id, std::uint32_t n) override;
    std::optional<Path> medal_clip_file(std::string_view id, std::uint32_t n, bool thumbnail) override;
    std::optional<Path> killreel_file(std::string_view id) override;

    Result<void> start_killreel(std::string_view id) override;
    std::optional<json::Value> killreel_status_for_generation(Generation generation) override;

    MediaDeleteOutcome delete_media(std::string_view id, MediaKind kind, std::uint64_t generation) override;

    Result<json::Value, PrefsError> load_prefs() override;
    Result<json::Value, PrefsError> save_prefs(Generation generation, const json::Value& prefs) override;

private:
    Library library_;
    std::optional<DesktopHooks> desktop_hooks_;
    /// Shared with the thread of a running job, which may outlive the backend.
    std::shared_ptr<KillreelState> killreel_ = std::make_shared<KillreelState>();
    MediaDeletedHook media_deleted_;
    DashboardCache dashboard_cache_{library_.account_scope};
};

} // namespace quorvine::library
