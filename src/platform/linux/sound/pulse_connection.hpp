#pragma once

#include "base/owned.hpp"
#include "base/result.hpp"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <functional>
#include <vector>

namespace quorvine::platform {

/// Something that a program is playing.
struct Playback {
    std::uint32_t index = 0;
    std::uint32_t sink = 0;
    std::uint32_t process_id = 0;
};

/// A connection to the sound server, driven by the thread that owns it.
class PulseConnection {
public:
    static Result<std::unique_ptr<PulseConnection>> open();

    pa_context* context() const { return context_.get(); }
    tl::unexpected<Error> last_error() const;

    /// Handles what the server has sent, after waiting for it up to `timeout`.
    void run(std::chrono::milliseconds timeout);
    Result<void> run_until(const std::function<bool()>& done);

    Result<std::vector<Playback>> list_playbacks();
    /// The name of the source that carries what a sink plays.
    Result<std::string> monitor_of(std::uint32_t sink);

    Result<void> watch_playbacks();
    /// Whether a playback began, ended or changed since the last call.
    bool take_playback_change() { return std::exchange(playbacks_changed_, false); }

private:
    static void disconnect(pa_context* context);

    Result<void> complete(pa_operation* operation);

    Owned<pa_mainloop, ::pa_mainloop_free> loop_;
    Owned<pa_context, disconnect> context_;
    bool playbacks_changed_ = false;
};

} // namespace quorvine::platform
