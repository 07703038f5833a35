/*
 * Plays a sine through PulseAudio from a thread that owns the stream. start_tone opens the stream,
 * and the thread then fills and writes one short block after another until it is asked to stop or
 * a write fails. With a flash interval, samples outside the flash are silent.
 */
#include "game/linux/tone.hpp"

#include "base/owned.hpp"
#include "game/linux/flash.hpp"
#include "platform/audio_format.hpp"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <array>
#include <numbers>

namespace quorvine::standin {
namespace {

using platform::audio_sample_rate;

constexpr pa_sample_spec mono = {PA_SAMPLE_FLOAT32NE, audio_sample_rate, 1};
constexpr double amplitude = 0.25;

void play(const std::stop_token& stop, pa_simple* stream, double hz, std::optional<double> flash_every) {
    std::array<float, audio_sample_rate / 100> block{};
    double phase = 0;
    do {
        // The beep is written ahead, for the time at which it will be heard.
        double heard_at =
            flash_every ? static_cast<double>(::pa_simple_get_latency(stream, nullptr)) / 1e6 + now_seconds()
                        : 0;
        for (float& sample : block) {
            // The latency comes in microseconds. At a clock of 10 s with 150,000 of latency the
            // sample is heard at 10.15 s, which for a flash every second is 0.15 s into it and so
            // sounds.
            const bool sounds = !flash_every || is_flashing(heard_at, *flash_every);
            sample = sounds ? static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * phase)) : 0;
            // The phase is counted in turns and kept below 1. It runs on through silence and from
            // block to block, so the wave has no jump where blocks meet.
            phase = std::fmod(phase + hz / audio_sample_rate, 1);
            heard_at += 1.0 / audio_sample_rate;
        }
    } while (::pa_simple_write(stream, block.data(), sizeof block, nullptr) >= 0 && !stop.stop_requested());
}

} // namespace

Result<std::jthread> start_tone(double hz, std::optional<double> flash_every) {
    constexpr std::uint32_t servers_choice = ~0U;
    // The target length is in bytes, hence the size of a float. It bounds how far ahead the blocks
    // are written.
    constexpr std::uint32_t fifth_of_a_second = audio_sample_rate / 5 * sizeof(float);
    constexpr pa_buffer_attr buffering = {servers_choice, fifth_of_a_second, servers_choice, servers_choice,
                                          servers_choice};
    int error = 0;
    Owned<pa_simple, ::pa_simple_free> stream(::pa_simple_new(
        nullptr, "VALORANT", PA_STREAM_PLAYBACK, nullptr, "Tone", &mono, nullptr, &buffering, &error));
    // The stream is opened before the thread exists, so that a failure reaches the caller.
    if (!stream)
        return fail(::pa_strerror(error));
    return std::jthread([=, stream = std::move(stream)](const std::stop_token& stop) {
        play(stop, stream.get(), hz, flash_every);
    });
}

} // namespace quorvine::standin
