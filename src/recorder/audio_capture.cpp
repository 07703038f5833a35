/*
 * Runs one sound stream on a thread of its own. The new thread opens the stream itself and sends
 * one report of how that went, for which the starter waits. After a good report it moves packets
 * into the shared channel until a stop is requested.
 */
#include "recorder/audio_capture.hpp"

#include "base/scope_exit.hpp"

namespace quorvine::recorder {
namespace {

constexpr std::chrono::milliseconds stop_check_interval{100};

} // namespace

Result<std::unique_ptr<AudioCapture>> AudioCapture::start(std::string_view label, StreamOpener open_stream) {
    std::unique_ptr<AudioCapture> capture(new AudioCapture);
    auto work = [self = capture.get(), open_stream = std::move(open_stream)] { self->run(open_stream); };
    capture->thread_ = TRY(platform::Thread::start(fmt::format("audio-{}", label), std::move(work)));

    std::optional<Result<void>> report = capture->start_report_.receive();
    if (!report)
        return fail("取り込みのスレッドが終わった");
    TRY(std::move(*report));
    return capture;
}

void AudioCapture::run(const StreamOpener& open_stream) {
    // Closing on every way out ends the wait in `start` even when `run` leaves without having sent
    // a report.
    const ScopeExit release_starter([this] { start_report_.close(); });
    const Result<std::unique_ptr<platform::SoundStream>> stream = open_stream();
    if (!stream) {
        start_report_.send(fail(stream.error()));
        return;
    }
    start_report_.send({});
    // The flag is looked at between reads, not while one is under way.
    while (!stop_.stop_requested()) {
        for (platform::AudioPacket& packet : (*stream)->read(stop_check_interval))
            packets_->send(std::move(packet));
    }
}

} // namespace quorvine::recorder
