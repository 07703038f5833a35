/*
 * Runs the recorder's worker on its own thread and gives the caller a handle to stop it, poll it
 * and collect its outcome. Both sides share one heap-allocated state: the caller stores a stop
 * reason there, the worker polls for it, and the outcome is read after the join.
 */
#include "recorder/recording.hpp"

#include "base/guarded.hpp"
#include "base/scope_exit.hpp"
#include "platform/thread.hpp"
#include "recorder/worker.hpp"

#include <atomic>
#include <stdexcept>

namespace quorvine::recorder {

struct Recording::State {
    Guarded<std::optional<std::string>> stop_reason;
    /// Stays as it is when an exception ends the thread.
    std::optional<CaptureOutcome> outcome = CaptureOutcome{.error = "録画のスレッドが異常終了した"};
    std::atomic<bool> finished = false;
    // Declared last and so destroyed first: the thread ends before the fields that it uses are
    // gone.
    platform::Thread thread;

    ~State() { request_stop("Recording が破棄された"); }

    void request_stop(std::string reason) {
        // The lock is held over both the check and the store, so two callers cannot both find it
        // empty.
        const auto stored = stop_reason.lock();
        if (!*stored)
            *stored = std::move(reason);
    }

    void record(const CaptureConfig& config, const CaptureSystem& system) {
        // Runs on every way out, after `outcome` is assigned, so a finished recording has its
        // outcome in place.
        const ScopeExit announce_end([this] { finished = true; });
        outcome = recorder_worker(config, system, [this] { return stop_reason.lock()->has_value(); });
    }
};

Recording::Recording(std::unique_ptr<State> state) : state_(std::move(state)) {}
Recording::Recording(Recording&&) noexcept = default;
Recording& Recording::operator=(Recording&&) noexcept = default;
Recording::~Recording() = default;

void Recording::request_stop(std::string reason) {
    state_->request_stop(std::move(reason));
}

bool Recording::is_finished() const {
    return state_->finished;
}

CaptureOutcome Recording::wait_recording() {
    // Joining first lets `outcome` be read without a lock. Taking it leaves the optional empty,
    // which is how a second call is noticed.
    state_->thread.join();
    if (!state_->outcome)
        throw std::logic_error("wait は 1 回だけ");
    return *std::exchange(state_->outcome, std::nullopt);
}

Recording start_capture(CaptureConfig config) {
    return start_capture(std::move(config), CaptureSystem{});
}

Recording start_capture(CaptureConfig config, CaptureSystem system) {
    auto state = std::make_unique<Recording::State>();
    // The raw pointer stays good when the `Recording` is moved, because only the owning pointer
    // moves and not the state.
    auto work = [state = state.get(), config = std::move(config), system = std::move(system)] {
        state->record(config, system);
    };
    Result<platform::Thread> thread = platform::Thread::start("recorder", std::move(work));
    if (thread) {
        state->thread = std::move(*thread);
    } else {
        // `record` never runs in this case, so its two results are set here.
        state->outcome = CaptureOutcome{.error = fmt::format("録画のスレッドを作れない: {}", thread.error())};
        state->finished = true;
    }
    return Recording(std::move(state));
}

} // namespace quorvine::recorder
