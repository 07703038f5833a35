#include "platform/linux/sound/record_stream.hpp"
#include "platform/process.hpp"

#include <algorithm>
#include <map>

namespace quorvine::platform {
namespace {

bool is_in_tree(std::uint32_t process, std::uint32_t root, const std::vector<ProcessEntry>& processes) {
    // Counted, because ids that were reused during the listing can form a ring.
    for (std::size_t step = 0; step < processes.size() && process != root; ++step) {
        const auto entry = std::ranges::find(processes, process, &ProcessEntry::id);
        if (entry == processes.end())
            return false;
        process = entry->parent_id;
    }
    return process == root;
}

class MicrophoneSound final : public SoundStream {
public:
    MicrophoneSound(std::unique_ptr<PulseConnection> pulse, RecordStream stream)
        : pulse_(std::move(pulse)), stream_(std::move(stream)) {}

    std::vector<AudioPacket> read(std::chrono::milliseconds timeout) override {
        pulse_->run(timeout);
        stream_.read_into(mixer_);
        return mixer_.take_until(stream_.position().value_or(0));
    }

private:
    std::unique_ptr<PulseConnection> pulse_;
    RecordStream stream_;
    StreamMixer mixer_;
};

/// The server has no stream for a process, so each of its playbacks is followed as it comes and goes.
class ProgramSound final : public SoundStream {
public:
    ProgramSound(std::unique_ptr<PulseConnection> pulse, std::uint32_t process, SampleFormat format)
        : pulse_(std::move(pulse)), process_(process), format_(format) {}

    Result<void> follow_playbacks() {
        std::erase_if(streams_, [](const auto& entry) { return !entry.second.is_alive(); });
        const std::vector<Playback> playbacks = TRY(pulse_->list_playbacks());
        const std::vector<ProcessEntry> processes = TRY(list_processes());
        for (const Playback& playback : playbacks) {
            if (streams_.contains(playback.index) || !is_in_tree(playback.process_id, process_, processes))
                continue;
            // It may have ended since the listing.
            if (Result<RecordStream> stream = RecordStream::open(*pulse_, playback, format_))
                streams_.emplace(playback.index, std::move(*stream));
        }
        return {};
    }

    std::vector<AudioPacket> read(std::chrono::milliseconds timeout) override {
        if (pulse_->take_playback_change())
            follow_playbacks().ignore();
        pulse_->run(timeout);
        for (auto& [index, stream] : streams_)
            stream.read_into(mixer_);
        return mixer_.take_until(complete_until());
    }

private:
    /// How far every stream has delivered, but a stalled one does not hold up the others for long.
    std::int64_t complete_until() const {
        constexpr std::int64_t longest_wait = audio_sample_rate / 5;
        const std::int64_t now = audio_frames_in(qpc_now());
        std::int64_t slowest = now;
        std::int64_t furthest = 0;
        for (const auto& [index, stream] : streams_) {
            slowest = std::min(slowest, stream.position().value_or(now));
            furthest = std::max(furthest, stream.position().value_or(0));
        }
        return std::max(slowest, furthest - longest_wait);
    }

    std::unique_ptr<PulseConnection> pulse_;
    std::uint32_t process_;
    SampleFormat format_;
    /// By the index of their playback.
    std::map<std::uint32_t, RecordStream> streams_;
    StreamMixer mixer_;
};

} // namespace

Result<std::unique_ptr<SoundStream>> open_sound_stream(std::optional<std::uint32_t> process,
                                                       SampleFormat format) {
    std::unique_ptr<PulseConnection> pulse = TRY(PulseConnection::open());
    if (!process) {
        RecordStream stream = TRY(RecordStream::open(*pulse, std::nullopt, format));
        return std::make_unique<MicrophoneSound>(std::move(pulse), std::move(stream));
    }
    TRY(pulse->watch_playbacks());
    auto sound = std::make_unique<ProgramSound>(std::move(pulse), *process, format);
    TRY(sound->follow_playbacks());
    return sound;
}

} // namespace quorvine::platform
