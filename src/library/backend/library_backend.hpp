#pragma once

#include "auth/account_scope.hpp"
#include "base/path.hpp"
#include "base/result.hpp"
#include "json/value.hpp"

namespace quorvine::library {

/// One thing that the user can delete.
struct MediaKind {
    enum class Kind { Video, Clip, MedalClip, Killreel, Round };

    Kind kind = Kind::Video;
    /// Clips count from 0, rounds from 1.
    std::uint32_t index = 0;
    /// The killreel is one made elsewhere.
    bool imported = false;

    bool operator==(const MediaKind&) const = default;
};

enum class MediaDeleteOutcome { Deleted, ScopeChanged, NotFound, Busy, Failed };

struct PrefsError {
    enum class Kind { NoScope, ScopeChanged, Invalid, Failed };

    Kind kind = Kind::Failed;
    /// For `Invalid` and `Failed`.
    std::string message;

    bool operator==(const PrefsError&) const = default;
};

/// Compact JSON. The large answers are written where they are made, off the server's event loop.
using JsonText = std::string;
/// The dashboard is large and often answered again as it was, so its text is shared and never copied.
using SharedJsonText = std::shared_ptr<const std::string>;

/// All that the server asks of the library. Any operation may block on the disk, and any number may run
/// at once. One that takes a generation gives nothing when the account scope has another, or gets another
/// meanwhile; without a generation it serves whichever account is current.
class LibraryBackend {
public:
    using Generation = std::optional<std::uint64_t>;

    virtual ~LibraryBackend() = default;

    virtual std::shared_ptr<auth::AccountScope> account_scope() = 0;
    virtual json::Value auth_status() = 0;

    virtual std::optional<SharedJsonText> dashboard_for_generation(Generation generation) = 0;
    virtual std::optional<JsonText> matches_for_generation(Generation generation) = 0;

    // Nothing unless the current account may see the recording and the file exists.
    virtual std::optional<Path> video_file(std::string_view id) = 0;
    virtual std::optional<Path> thumbnail_file(std::string_view id) = 0;
    virtual std::optional<Path> highlight_thumbnail_file(std::string_view id, std::uint32_t n) = 0;
    virtual std::optional<Path> clip_file(std::string_view id, std::uint32_t n) = 0;
    virtual std::optional<Path> medal_clip_file(std::string_view id, std::uint32_t n, bool thumbnail) = 0;
    virtual std::optional<Path> killreel_file(std::string_view id) = 0;

    /// Returns at once. A refusal's message is for the user.
    virtual Result<void> start_killreel(std::string_view id) = 0;
    virtual std::optional<json::Value> killreel_status_for_generation(Generation generation) = 0;

    virtual MediaDeleteOutcome delete_media(std::string_view id, MediaKind kind,
                                            std::uint64_t generation) = 0;

    virtual Result<json::Value, PrefsError> load_prefs() = 0;
    /// Gives the preferences as they were stored.
    virtual Result<json::Value, PrefsError> save_prefs(Generation generation, const json::Value& prefs) = 0;

    /// The desktop's settings are a screen of the dashboard, so there is nothing else to open.
    virtual void open_settings() {}

    // For whichever account is current, and empty when that changes meanwhile.
    JsonText dashboard() {
        const std::optional<SharedJsonText> text = dashboard_for_generation(std::nullopt);
        return text ? **text : R"({"clips":[],"matches":[],"rank":{"points":[]},"seasons":[]})";
    }
    JsonText matches() { return matches_for_generation(std::nullopt).value_or("[]"); }
    /// Without a generation there is always a status.
    json::Value killreel_status() { return killreel_status_for_generation(std::nullopt); }
};

} // namespace quorvine::library
