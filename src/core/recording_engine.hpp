#pragma once

#include "core/recording_files.hpp"
#include "recorder/capture_config.hpp"
#include "recorder/capture_outcome.hpp"
#include "recorder/video_lock.hpp"

#include <functional>
#include <memory>

namespace quorvine::core {

/// A running recorder. Destroying it stops the recorder and waits for it.
class RecordingHandle {
public:
    virtual ~RecordingHandle() = default;

    virtual void stop(std::string reason) = 0;
    virtual bool is_finished() const = 0;
    virtual recorder::CaptureOutcome wait() = 0;
};

/// Starts the real recorder.
std::unique_ptr<RecordingHandle> spawn_capture(const recorder::CaptureConfig& config);

Result<std::uint64_t> free_space_bytes(const Path& folder);

struct ActiveRecording {
    RecordingMeta meta;
    RecordingPaths paths;
    /// Set by the controller once the match has ended.
    std::optional<std::chrono::steady_clock::time_point> stop_at;
    /// Made with the video before the live record names it, and held until the record is final, so that
    /// another instance's start never takes the files for those of an interrupted recording. Its handle,
    /// open since before the first write, gives the video's last flush.
    std::shared_ptr<recorder::VideoLock> video_lock;
    std::unique_ptr<RecordingHandle> handle;
};

struct RecordingFinished {
    RecordingMeta record;
};

struct EngineWarning {
    /// A sentence for the user.
    std::string text;
};

using EngineNotice = std::variant<RecordingFinished, EngineWarning>;
using EngineNotices = std::vector<EngineNotice>;

struct EngineHooks {
    /// `spawn_capture`, except in tests.
    std::function<std::unique_ptr<RecordingHandle>(const recorder::CaptureConfig&)> spawn;
    std::function<Result<std::uint64_t>(const Path&)> free_space_probe = free_space_bytes;
    std::function<CapturedBy()> captured_by = [] { return CapturedByUnknown{}; };
    /// Whether a match of this game mode is recorded.
    std::function<bool(const std::optional<std::string>&)> mode_gate = [](const auto&) { return true; };
};

/// With less free space than this no recording starts, and a running one is stopped.
inline constexpr std::uint64_t default_free_space_floor = 10'000'000'000;

/// Starts, stops and finalises recordings. It belongs to one thread and never waits for a recorder.
class RecordingEngine {
public:
    RecordingEngine(Path save_dir, recorder::CaptureConfig capture_config, EngineHooks hooks,
                    std::uint64_t free_space_floor = default_free_space_floor);

    /// Does nothing for an unwanted mode. A lack of space shows in `storage_warning` only.
    void start_recording(const MatchMeta& match, bool mid_match, EngineNotices& notices);
    void stop_recording(const std::string& reason);
    /// Collects the stopped recordings whose recorders have ended.
    void finalize_finished_recordings(EngineNotices& notices);
    /// Collects the running recording when its recorder has ended by itself, which it does only when it
    /// cannot go on (a lost device, a failed write). Called before anything else may stop it, so that its
    /// end is not taken for one that was asked for.
    void finalize_ended_recording(EngineNotices& notices);

    /// Measures the free space, and stops the recording when there is too little.
    void watch_free_space();

    /// Makes the save folder, as at the start, and tells when it cannot be made.
    void open_save_dir(EngineNotices& notices);
    void set_save_dir(Path save_dir);
    void set_capture_config(recorder::CaptureConfig config) { capture_config_ = std::move(config); }

    /// Null when nothing is being recorded.
    ActiveRecording* active() { return active_ ? &*active_ : nullptr; }
    const ActiveRecording* active() const { return active_ ? &*active_ : nullptr; }
    std::size_t finishing_count() const { return finishing_.size(); }
    /// The size so far of the videos that are not finalised yet.
    std::uint64_t unfinished_bytes() const;
    /// Nothing before the first measurement and after a failed one.
    std::optional<std::uint64_t> free_space() const { return free_space_; }
    const std::optional<std::string>& storage_warning() const { return storage_warning_; }

private:
    /// Gives the reason why there can be no recording, if there is one.
    std::optional<std::string> measure_free_space();
    bool create_save_dir(std::string_view told_as, EngineNotices& notices);
    void tell_folder_problem(std::string_view told_as, const Error& error, EngineNotices& notices);

    Path save_dir_;
    recorder::CaptureConfig capture_config_;
    EngineHooks hooks_;
    std::uint64_t free_space_floor_;
    std::optional<std::uint64_t> free_space_;
    std::optional<std::string> storage_warning_;
    /// What was last told of a save folder that cannot be used, until a recording starts in it again.
    std::optional<std::string> told_folder_problem_;
    /// Whether the disk took a flush of the save folder's parent since this engine began using the folder.
    bool save_dir_name_on_disk_ = false;
    std::optional<ActiveRecording> active_;
    std::vector<ActiveRecording> finishing_;
};

} // namespace quorvine::core
