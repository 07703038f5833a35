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
    std::condition_variable stopped;
    platform::Thread thread;

    void run() {
        while (true) {
            {
                auto stop = stopping.lock();
                if (stopped.wait_for(stop.native(), interval, [&] { return *stop; }))
                    return;
            }
            // A flush that fails loses nothing yet; the one before the video's final name reports it.
            sync(video).ignore();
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

FragmentFlusher::FragmentFlusher(std::unique_ptr<State> state) : state_(std::move(state)) {}
FragmentFlusher::FragmentFlusher(FragmentFlusher&&) noexcept = default;
FragmentFlusher& FragmentFlusher::operator=(FragmentFlusher&&) noexcept = default;

FragmentFlusher::~FragmentFlusher() = default;

} // namespace quorvine::recorder
