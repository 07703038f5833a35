#pragma once

#include "base/told_once.hpp"
#include "desktop/shared.hpp"
#include "library/cleanup/capacity.hpp"

namespace quorvine::desktop {

/// Looks after the library while the machine is free. Every step gives way to the game, and the next
/// pass takes up what is left, so nobody has to tell it about a new recording.
class LibraryWorker {
public:
    explicit LibraryWorker(Shared& shared) : shared_(shared), account_(shared.account) {}

    [[noreturn]] void run();
    void run_pass();

private:
    /// The settings at the start of a pass.
    struct Snapshot {
        std::string save_dir;
        std::vector<core::MatchMode> modes;
        std::uint32_t limit_gb = 0;
        std::uint64_t change_count = 0;
    };

    bool may_prune_storage(const Snapshot& snapshot) const;
    bool import_should_abort(const Snapshot& snapshot) const;

    std::optional<Snapshot> tidy_storage();
    std::uint64_t sort_held_recordings(const Snapshot& snapshot);
    Result<library::PruneReport> clean_up(const Snapshot& snapshot);
    void publish_storage(const Snapshot& snapshot, std::uint64_t discarded,
                         const Result<library::PruneReport>& report,
                         const account::AccountModeFilterSummary& figures);
    void verify_recordings(const CancelCheck& abort);
    bool sort_recordings_hook(const std::string& id, const records::MatchData& match,
                              const CancelCheck& cancel);
    void fetch_ffmpeg(const CancelCheck& abort);
    void set_ffmpeg_note(std::optional<std::string> note);

    Shared& shared_;
    account::AccountContext& account_;
    std::chrono::steady_clock::time_point next_fetch_at_;
    // A disk that refuses every save fails the import in the same words at each pass.
    ToldOnce import_failure_;
};

} // namespace quorvine::desktop
