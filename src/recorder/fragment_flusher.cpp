#include "recorder/fragment_flusher.hpp"

#include "base/guarded.hpp"
#include "platform/thread.hpp"

#include <condition_variable>

namespace quorvine::recorder {

struct FragmentFlusher::State {
    Path video;
    std::chrono::milliseconds interval;
    FileSync sync;
    Guarded<bool> stopping;
    Guarded<std::optional<std::string>> refusal;
    std::condition_variable stopped;
    platform::Thread thread;

    void run() {
        while (true) {
            {
                auto stop = stopping.lock();
                if (stopped.wait_for(stop.native(), interval, [&] { return *stop; }))
                    return;
            }
            if (Result<void> flushed = sync(video); !flushed) {
                const auto first = refusal.lock();
                if (!*first)
                    *first = flushed.error().message;
            }
        }
    }

    ~State() {
        stopping.set(true);
        stopped.notify_all();
        thread.join();
    }
};

Result<FragmentFlusher> FragmentFlusher::start(Path video, std::chrono::milliseconds interval,
                                               FileSync sync) {
    auto state = std::make_unique<State>(std::move(video), interval, std::move(sync));
    state->thread = TRY(platform::Thread::start("fragment flush", [state = state.get()] { state->run(); }));
    return FragmentFlusher(std::move(state));
}

std::optional<std::string> FragmentFlusher::first_refusal() const {
    return state_->refusal.copy();
}

FragmentFlusher::FragmentFlusher(std::unique_ptr<State> state) : state_(std::move(state)) {}
FragmentFlusher::FragmentFlusher(FragmentFlusher&&) noexcept = default;
FragmentFlusher& FragmentFlusher::operator=(FragmentFlusher&&) noexcept = default;

FragmentFlusher::~FragmentFlusher() = default;

} // namespace quorvine::recorder
