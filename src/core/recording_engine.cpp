#include "core/recording_engine.hpp"

#include "base/log.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "core/save_folder.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"

namespace quorvine::core {
namespace {

void apply_outcome(RecordingMeta& record, const recorder::CaptureOutcome& outcome) {
    record.duration_sec = outcome.duration_sec;
    record.frames = outcome.frames;
    record.late_frames = outcome.late_frames;
    record.encoder = outcome.encoder;
    record.error = outcome.error;
    record.finalize_error = outcome.finalize_error;
    for (const recorder::TrackOutcome& track : outcome.tracks)
        record.tracks.push_back({track.label, track.recorded, track.error});
    record.status = outcome.empty                         ? recording_status::empty
                    : outcome.finalized && !outcome.error ? recording_status::complete
                                                          : recording_status::failed;
}

/// Tries names until it makes one that no file had: another instance may choose the same stem at the same
/// moment, and whichever makes the video first has it.
Result<std::pair<RecordingPaths, recorder::VideoLock>> make_locked_video(const Path& save_dir,
                                                                         const DateTime& now) {
    constexpr int most_names_tried = 100;
    for (int tried = 1;; ++tried) {
        RecordingPaths paths = new_recording_paths(save_dir, now);
        Result<recorder::VideoLock> lock = recorder::VideoLock::create(paths.recording_mp4);
        if (lock)
            return std::pair(std::move(paths), std::move(*lock));
        // A lock that another start took on the new file first is that start's to close.
        const ErrorKind kind = lock.error().kind;
        if ((kind != ErrorKind::AlreadyExists && kind != ErrorKind::WouldBlock) || tried == most_names_tried)
            return fail(lock.error());
    }
}

/// Removes a video that the recorder wrote nothing into, as it removes one that it made itself. The lock
/// goes first: Windows keeps the name of a file while a handle to it is open.
void remove_unwritten_video(ActiveRecording& recording, const recorder::CaptureOutcome& outcome) {
    if (!recording.video_lock)
        return;
    const Result<platform::FileInfo> video = recording.video_lock->file().info();
    if (!outcome.empty && !(video && video->size == 0))
        return;
    recording.video_lock.reset();
    platform::remove_file(recording.paths.recording_mp4).ignore();
}

/// Gives the record as it was finalised, after a warning when its files could not be.
RecordingMeta finalize(ActiveRecording& recording, EngineNotices& notices) {
    RecordingMeta& record = recording.meta;
    const recorder::CaptureOutcome outcome = recording.handle->wait();
    apply_outcome(record, outcome);
    remove_unwritten_video(recording, outcome);
    const WrittenVideo written{.handle = recording.video_lock ? &recording.video_lock->file() : nullptr,
                               .flush_refused = outcome.flush_refusal.has_value()};
    if (outcome.flush_refusal)
        log_line("the disk refused a flush of {}: {}", to_utf8(recording.paths.recording_mp4),
                 *outcome.flush_refusal);
    // Named by its final name, which the record no longer holds when there is no video.
    if (const Result<void> finalized = finalize_recording_files(recording.paths, record, written); !finalized)
        notices.emplace_back(EngineWarning{fmt::format(
            "録画を確定できない（{}）: {}", file_name_of(recording.paths.final_mp4), finalized.error())});
    return std::move(record);
}

std::uint64_t video_size_of(const ActiveRecording& recording) {
    const Result<platform::FileInfo> video = platform::file_info(recording.paths.recording_mp4);
    return video ? video->size : 0;
}

} // namespace

Result<std::uint64_t> free_space_bytes(const Path& folder) {
    if (folder.empty() || contains(to_utf8(folder), {"\0", 1}))
        return fail("録画の保存先が不正です");
    return platform::free_space(folder);
}

RecordingEngine::RecordingEngine(Path save_dir, recorder::CaptureConfig capture_config, EngineHooks hooks,
                                 std::uint64_t free_space_floor)
    : save_dir_(std::move(save_dir)),
      capture_config_(std::move(capture_config)),
      hooks_(std::move(hooks)),
      free_space_floor_(free_space_floor) {}

void RecordingEngine::start_recording(const MatchMeta& match, bool mid_match, EngineNotices& notices) {
    if (!hooks_.mode_gate(match.mode))
        return;
    if (!create_save_dir("保存先を作れないので録画しない: ", notices))
        return;
    if (const std::optional<std::string> shortage = measure_free_space()) {
        storage_warning_ = *shortage + "ため録画を開始できませんでした。";
        return;
    }
    storage_warning_.reset();

    // The video is made and locked before the live record names it: another instance's start, which two
    // profiles that name one save folder run, then leaves the recording alone at every moment, where a
    // live record without its video would be closed as an interrupted recording that made none.
    const DateTime now = platform::local_now();
    Result<std::pair<RecordingPaths, recorder::VideoLock>> made = make_locked_video(save_dir_, now);
    if (!made) {
        tell_folder_problem("保存先に書き込めないので録画しない: ", made.error(), notices);
        return;
    }
    const RecordingPaths paths = std::move(made->first);
    auto video_lock = std::make_shared<recorder::VideoLock>(std::move(made->second));
    const RecordingMeta record{
        .file = file_name_of(paths.final_mp4),
        .status = std::string(recording_status::running),
        .started_at = format_rfc3339(now),
        .mid_match = mid_match,
        .captured_by = hooks_.captured_by(),
        .game_window_capture = capture_config_.window_process.has_value(),
        .match = match,
    };
    // The match matters more than its record, so the recording starts either way, unless the folder takes
    // no file at all: then there is no video either, and nothing to say of a recording that never began.
    // The live record's first write has nothing older to keep, and without it a crash could not close the
    // recording. A save whose flush the disk refused is made again at once rather than at the match's end:
    // until then a cut could lose the record that closes the recording.
    if (const Result<platform::Durability> written = publish_record(paths.recording_json, record); !written) {
        if (refuses_new_files(written.error())) {
            video_lock.reset();
            platform::remove_file(paths.recording_mp4).ignore();
            tell_folder_problem("保存先に書き込めないので録画しない: ", written.error(), notices);
            return;
        }
        notices.emplace_back(EngineWarning{"録画の情報を書けない: " + written.error().message});
    } else {
        told_folder_problem_.reset();
    }

    recorder::CaptureConfig config = capture_config_;
    config.output_path = paths.recording_mp4;
    config.output_made = true;
    active_ = ActiveRecording{
        .meta = record, .paths = paths, .video_lock = std::move(video_lock), .handle = hooks_.spawn(config)};
}

void RecordingEngine::stop_recording(const std::string& reason) {
    if (!active_)
        return;
    active_->handle->stop(reason);
    active_->meta.stop_reason = reason;
    finishing_.push_back(std::move(*active_));
    active_.reset();
}

void RecordingEngine::finalize_finished_recordings(EngineNotices& notices) {
    for (auto recording = finishing_.begin(); recording != finishing_.end();) {
        if (recording->handle->is_finished()) {
            notices.emplace_back(RecordingFinished{finalize(*recording, notices)});
            recording = finishing_.erase(recording);
        } else {
            ++recording;
        }
    }
}

// Such a recorder records nothing more, so the player is told now rather than when the match ends, and what
// it wrote is kept like any recording that ended with an error. There is no stop reason: nobody stopped it.
void RecordingEngine::finalize_ended_recording(EngineNotices& notices) {
    if (!active_ || !active_->handle->is_finished())
        return;
    ActiveRecording ended = std::move(*active_);
    active_.reset();
    RecordingMeta record = finalize(ended, notices);
    if (record.error)
        notices.emplace_back(EngineWarning{"録画が途中で止まった: " + *record.error});
    notices.emplace_back(RecordingFinished{std::move(record)});
}

void RecordingEngine::watch_free_space() {
    const std::optional<std::string> shortage = measure_free_space();
    if (!shortage || !active_)
        return;
    stop_recording(*shortage);
    storage_warning_ = *shortage + "ため録画を停止しました。";
}

void RecordingEngine::open_save_dir(EngineNotices& notices) {
    create_save_dir("保存先を作れない: ", notices);
}

void RecordingEngine::set_save_dir(Path save_dir) {
    save_dir_ = std::move(save_dir);
    save_dir_name_on_disk_ = false;
    storage_warning_.reset();
    told_folder_problem_.reset();
    measure_free_space();
}

std::uint64_t RecordingEngine::unfinished_bytes() const {
    std::uint64_t bytes = active_ ? video_size_of(*active_) : 0;
    for (const ActiveRecording& recording : finishing_)
        bytes = saturating_add(bytes, video_size_of(recording));
    return bytes;
}

// Until the save folder's name is on the disk, a power cut loses the folder with every recording in it, and
// a flush of its parent that was refused when it was made is not done at any later time by itself: it is
// asked again before each recording relies on the folder, until the disk takes it.
bool RecordingEngine::create_save_dir(std::string_view told_as, EngineNotices& notices) {
    const Result<void> created = platform::create_folders(save_dir_);
    if (!created) {
        tell_folder_problem(told_as, created.error(), notices);
        return false;
    }
    if (!save_dir_name_on_disk_ && save_dir_.has_relative_path())
        save_dir_name_on_disk_ = platform::sync_folder(save_dir_.parent_path()).has_value();
    return true;
}

// A folder that cannot be used stays so from one match to the next: the player hears of it once, until its
// cause changes or a recording gets going in it.
void RecordingEngine::tell_folder_problem(std::string_view told_as, const Error& error,
                                          EngineNotices& notices) {
    std::string problem = describe_save_folder_error(save_dir_, error);
    if (told_folder_problem_ != problem)
        notices.emplace_back(EngineWarning{std::string(told_as) + problem});
    told_folder_problem_ = std::move(problem);
}

std::optional<std::string> RecordingEngine::measure_free_space() {
    free_space_ = hooks_.free_space_probe(save_dir_).ok();
    if (!free_space_)
        return "保存先の空き容量を確認できなかった";
    if (*free_space_ < free_space_floor_)
        return "保存先の空き容量が 10 GB を下回った";
    return std::nullopt;
}

} // namespace quorvine::core
