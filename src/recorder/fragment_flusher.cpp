#include "recorder/fragment_flusher.hpp"

#include "base/guarded.hpp"
#include "platform/files.hpp"
#include "platform/thread.hpp"

#include <algorithm>
#include <condition_variable>

namespace quorvine::recorder {
namespace {

constexpr std::size_t piece_bytes = 1 << 20;

/// Writes the file's bytes from `from` to its end again where they are, and gives where it ended.
///
/// A file system that dropped the pages of a failed write-back reads back what its disk holds there,
/// which writing again leaves as it was; one that kept them reads back the program's bytes.
Result<std::uint64_t> write_again(const Path& video, std::uint64_t from) {
    platform::File file = TRY(platform::File::open(video, platform::OpenMode::Modify));
    const std::uint64_t end = TRY(file.info()).size;
    std::string piece(piece_bytes, '\0');
    for (std::uint64_t offset = from; offset < end;) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(end - offset, piece_bytes));
        const std::size_t read = TRY(file.read_at(offset, std::span(piece).first(wanted)));
        if (read == 0)
            break;
        TRY(file.write_at(offset, std::string_view(piece).substr(0, read)));
        offset += read;
    }
    return end;
}

} // namespace

struct FragmentFlusher::State {
    Path video;
    std::chrono::milliseconds interval;
    FileSync sync;
    Guarded<bool> stopping;
    /// The answer of a refused flush that no flush answered since.
    Guarded<std::optional<std::string>> refusal;
    std::condition_variable stopped;
    platform::Thread thread;
    /// What the disk holds of the video: its size before the last flush that the disk took. Only the
    /// flushing thread reads it.
    std::uint64_t taken_until = 0;

    void run() {
        while (true) {
            {
                auto stop = stopping.lock();
                if (stopped.wait_for(stop.native(), interval, [&] { return *stop; }))
                    return;
            }
            flush();
        }
    }

    void flush() {
        // What the flush covers at least: whatever was written before it asked.
        const Result<platform::FileInfo> before = platform::file_info(video);
        const std::uint64_t size = before ? before->size : 0;
        const Result<void> flushed = sync(video);
        if (flushed) {
            taken_until = std::max(taken_until, size);
            return;
        }
        // A refusal that is not answered stays so for good: writing the range again once more would cost
        // as much again at every flush of a disk that keeps failing, and what it lost may be gone already.
        if (refusal.lock()->has_value())
            return;
        if (const Result<std::uint64_t> answered = write_again_and_flush()) {
            taken_until = *answered;
            return;
        }
        refusal.set(flushed.error().message);
    }

    Result<std::uint64_t> write_again_and_flush() {
        const std::uint64_t end = TRY(write_again(video, taken_until));
        TRY(sync(video));
        return end;
    }

    void stop() {
        stopping.set(true);
        stopped.notify_all();
        thread.join();
    }

    ~State() { stop(); }
};

Result<FragmentFlusher> FragmentFlusher::start(Path video, std::chrono::milliseconds interval,
                                               FileSync sync) {
    auto state = std::make_unique<State>(std::move(video), interval, std::move(sync));
    state->thread = TRY(platform::Thread::start("fragment flush", [state = state.get()] { state->run(); }));
    return FragmentFlusher(std::move(state));
}

std::optional<std::string> FragmentFlusher::stop() {
    state_->stop();
    return state_->refusal.copy();
}

FragmentFlusher::FragmentFlusher(std::unique_ptr<State> state) : state_(std::move(state)) {}
FragmentFlusher::FragmentFlusher(FragmentFlusher&&) noexcept = default;
FragmentFlusher& FragmentFlusher::operator=(FragmentFlusher&&) noexcept = default;

FragmentFlusher::~FragmentFlusher() = default;

} // namespace quorvine::recorder
