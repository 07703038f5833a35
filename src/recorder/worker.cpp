#include "recorder/worker.hpp"

#include "base/log.hpp"
#include "base/numbers.hpp"
#include "platform/files.hpp"
#include "recorder/audio_tracks.hpp"
#include "recorder/capture_target.hpp"
#include "recorder/fragment_flusher.hpp"
#include "recorder/frame_poll.hpp"
#include "recorder/video_lock.hpp"

namespace quorvine::recorder {
namespace {

using namespace std::chrono_literals;
using platform::QpcTime;

/// Past this the picture would run ahead of its sound by more than viewers overlook: sound that trails
/// its picture is noticed from about 125 ms on. At 60 fps it leaves six frames, so that a hitch of a few
/// frames is still caught up frame by frame rather than held.
constexpr std::chrono::milliseconds longest_picture_lag{100};

class Worker {
public:
    Worker(const CaptureConfig& config, const CaptureSystem& system, const CancelCheck& is_stop_requested)
        : config_(config), system_(system), is_stop_requested_(is_stop_requested) {}

    CaptureOutcome run() {
        note_failure(record());
        // Once the flusher has stopped: a flush still under way may yet be refused, and its answer with it.
        if (flusher_)
            outcome_.flush_refusal = flusher_->stop();
        flusher_.reset();
        if (frames_)
            frames_->close();
        captures_.clear();
        if (outcome_.frames > 0)
            finish_file();
        else if (encoder_)
            discard_file();
        return std::move(outcome_);
    }

private:
    Result<void> record() {
        TRY(set_up());
        if (TRY(wait_for_first_frame()))
            TRY(write_frames());
        return {};
    }

    Result<void> set_up() {
        const platform::VideoFormat format{config_.width, config_.height, config_.fps};
        const auto device = TRY(system_.create_capture_device().context("D3D11 デバイスの作成: "));
        const auto target =
            TRY(find_capture_target(system_, *device, config_.window_process).context("取り込み対象: "));
        frames_ = TRY(target->start_frame_source(format).context("画面の取り込みの開始: "));

        std::vector<TrackOutcome> tracks;
        for (const AudioSource& source : config_.audio_sources)
            tracks.push_back(start_track(source));

        const platform::EncoderSettings settings{.output_path = config_.output_path,
                                                 .output_made = config_.output_made,
                                                 .video = format,
                                                 .codec = config_.codec,
                                                 .bitrate_kbps = config_.bitrate_kbps,
                                                 .gop_frames = config_.gop_frames,
                                                 .fragmented_mp4 = config_.fragmented_mp4,
                                                 .audio_tracks = tracks.empty() ? 0 : tracks.size() + 1};
        encoder_ = TRY(system_.open_encoder(*device, settings));
        if (!config_.output_made)
            lock_video();
        // The growing video's flushes keep nothing while its name is not on the disk. A failure loses
        // nothing yet: the folder is flushed again once the video takes its final name.
        system_.sync_folder(config_.output_path.parent_path()).ignore();
        if (config_.fragment_flush_interval > std::chrono::milliseconds::zero())
            flusher_ = TRY(FragmentFlusher::start(config_.output_path, config_.fragment_flush_interval,
                                                  system_.sync_file)
                               .context("書き出しの準備: "));
        outcome_.encoder = encoder_->encoder_name();
        outcome_.tracks = std::move(tracks);
        return {};
    }

    /// Without its lock the video is recorded all the same: only a second instance's start could then take
    /// it for an interrupted one.
    void lock_video() {
        if (Result<VideoLock> lock = VideoLock::take(config_.output_path))
            outcome_.video_lock = std::make_shared<const VideoLock>(std::move(*lock));
        else
            log_line("the recording's video is not locked: {}", lock.error().message);
    }

    /// A source that fails costs its own sound, never the recording.
    TrackOutcome start_track(const AudioSource& source) {
        Result<std::unique_ptr<AudioCapture>> capture =
            start_audio_capture(source).context("取り込みに失敗: ");
        packets_.push_back(capture ? (*capture)->packets() : nullptr);
        if (!capture)
            return {source.label, false, capture.error().message};
        captures_.push_back(std::move(*capture));
        return {source.label, source.source != default_microphone};
    }

    Result<std::unique_ptr<AudioCapture>> start_audio_capture(const AudioSource& source) const {
        std::optional<std::uint32_t> process;
        if (source.source != default_microphone) {
            process = resolve_process_source(system_, source.source);
            if (!process)
                return fail("アプリが起動していない");
        }
        const auto format =
            config_.float_audio ? platform::SampleFormat::Float32 : platform::SampleFormat::Integer16;
        return AudioCapture::start(
            source.label, [this, process, format] { return system_.open_sound_stream(process, format); });
    }

    /// False when the recording was stopped first.
    Result<bool> wait_for_first_frame() {
        const QpcTime began = system_.qpc_now();
        while (!is_stop_requested_()) {
            if (TRY(poll_screen()) != PollResult::NothingNew)
                return true;
            if (system_.qpc_now() - began > config_.first_frame_timeout) {
                const auto waited = std::chrono::round<std::chrono::seconds>(config_.first_frame_timeout);
                return fail(fmt::format("最初の画面: {} 秒待っても届かない", waited.count()));
            }
            system_.sleep(2ms);
        }
        return false;
    }

    /// The clock sets the pace, not the capture. A frame that is late is made at once, so that a short
    /// hold-up is caught up frame by frame. A picture made more than `longest_picture_lag` after its slot
    /// would run ahead of the sound, which is placed by the clock: there the loop goes on at the slot that
    /// is due now, and the last picture holds over the slots in between as one longer sample. So whatever
    /// the load, the video keeps to the time that passed, and shows what the screen showed then.
    Result<void> write_frames() {
        const QpcTime qpc0 = system_.qpc_now();
        if (!packets_.empty())
            audio_.emplace(*encoder_, packets_, config_.audio_buffer_ms, qpc0);

        const std::chrono::nanoseconds interval(round_half_even(1e9 / config_.fps));
        std::int64_t slot = 0;
        std::uint64_t late_frames = 0;
        while (!is_stop_requested_() && !has_reached_time_limit(slot)) {
            const std::chrono::nanoseconds behind = system_.qpc_now() - qpc0 - interval * slot;
            const std::int64_t overdue_slots = behind / interval;
            if (behind < 0ns)
                system_.sleep(-behind);
            else if (behind > longest_picture_lag && overdue_slots > 0) {
                late_frames += overdue_slots;
                slot += overdue_slots;
                if (has_reached_time_limit(slot))
                    break;
            } else if (behind > interval)
                ++late_frames;
            TRY(write_frame(slot, interval));
            ++slot;
        }
        outcome_.late_frames = late_frames;
        return {};
    }

    bool has_reached_time_limit(std::int64_t slot) const {
        return config_.max_duration_sec &&
               slot >= saturating_cast<std::int64_t>(std::round(config_.fps * *config_.max_duration_sec));
    }

    /// A frame counts as soon as the encoder has it, even where the sound after it fails.
    Result<void> write_frame(std::int64_t slot, std::chrono::nanoseconds interval) {
        TRY(poll_screen());
        const platform::VideoSurface surface =
            TRY(frames_->convert_frame(outcome_.frames).context("縮小・色変換: "));
        TRY(encoder_->write_video_frame(surface, interval * slot).context("映像の書き込み: "));
        ++outcome_.frames;
        slots_covered_ = slot + 1;
        if (audio_)
            TRY(audio_->pump_audio(system_.qpc_now(), audio_end()).context("音声の書き込み: "));
        return {};
    }

    /// Where the video ends so far, in audio frames: its last picture shows for one interval.
    std::int64_t audio_end() const { return slots_covered_ * platform::audio_sample_rate / config_.fps; }

    Result<PollResult> poll_screen() { return poll_frame(*frames_).context("画面の取り込み: "); }

    /// Every stream ends where the last picture does, so that the record's length is what plays.
    void finish_file() {
        outcome_.duration_sec = static_cast<double>(slots_covered_) / config_.fps;
        if (audio_)
            note_failure(audio_->finish(audio_end()).context("音声の書き切り: "));
        const Result<void> closed = encoder_->finalize().context("ファイルを閉じる（Finalize）: ");
        outcome_.finalized = closed.has_value();
        if (!closed)
            outcome_.finalize_error = closed.error().message;
    }

    /// A video that the caller made is the caller's to remove, once it has let go of its lock.
    void discard_file() {
        audio_.reset();
        encoder_.reset();
        // On Windows a name stays until the last handle to its file is closed.
        outcome_.video_lock.reset();
        if (!config_.output_made)
            platform::remove_file(config_.output_path).ignore();
        outcome_.empty = true;
    }

    void note_failure(const Result<void>& result) {
        if (!result && !outcome_.error)
            outcome_.error = result.error().message;
    }

    const CaptureConfig& config_;
    const CaptureSystem& system_;
    const CancelCheck& is_stop_requested_;

    CaptureOutcome outcome_;
    std::unique_ptr<platform::FrameSource> frames_;
    std::vector<std::unique_ptr<AudioCapture>> captures_;
    /// One per audio source, null where its capture did not start.
    std::vector<std::shared_ptr<PacketChannel>> packets_;
    std::unique_ptr<platform::Encoder> encoder_;
    std::optional<AudioTracks> audio_;
    std::optional<FragmentFlusher> flusher_;
    /// The slots from the first up to the last frame written, which a held picture fills.
    std::int64_t slots_covered_ = 0;
};

} // namespace

CaptureOutcome recorder_worker(const CaptureConfig& config, const CaptureSystem& system,
                               const CancelCheck& is_stop_requested) {
    const auto media_runtime = system.start_media_runtime();
    if (!media_runtime)
        return {.error = "COM・Media Foundation の初期化: 失敗"};
    return Worker(config, system, is_stop_requested).run();
}

} // namespace quorvine::recorder
