#pragma once

#include "recorder/capture_config.hpp"
#include "recorder/capture_outcome.hpp"

#include <memory>

namespace quorvine::recorder {

struct CaptureSystem;

/// A recording on a thread of its own. Destroying it stops the recording and waits for the file.
class Recording {
public:
    Recording(Recording&&) noexcept;
    Recording& operator=(Recording&&) noexcept;
    ~Recording();

    /// The first reason wins.
    void request_stop(std::string reason);
    bool is_finished() const;
    /// Waits for the end. A second call throws std::logic_error.
    CaptureOutcome wait_recording();

private:
    struct State;

    friend Recording start_capture(CaptureConfig config, CaptureSystem system);
    explicit Recording(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

/// Returns at once. Whatever goes wrong is told in the outcome.
Recording start_capture(CaptureConfig config);
Recording start_capture(CaptureConfig config, CaptureSystem system);

} // namespace quorvine::recorder
