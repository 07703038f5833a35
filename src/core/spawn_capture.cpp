/*
 * Puts a recorder::Recording behind the RecordingHandle interface, so the caller of spawn_capture
 * holds only the interface. Capture starts while the handle is being constructed, stop passes on a
 * request with its reason, and wait returns the outcome.
 */
#include "core/recording_engine.hpp"
#include "recorder/recording.hpp"

namespace quorvine::core {
namespace {

class RecorderHandle final : public RecordingHandle {
public:
    explicit RecorderHandle(const recorder::CaptureConfig& config)
        : recording_(recorder::start_capture(config)) {}

    void stop(std::string reason) override { recording_.request_stop(std::move(reason)); }
    bool is_finished() const override { return recording_.is_finished(); }
    recorder::CaptureOutcome wait() override { return recording_.wait_recording(); }

private:
    recorder::Recording recording_;
};

} // namespace

std::unique_ptr<RecordingHandle> spawn_capture(const recorder::CaptureConfig& config) {
    return std::make_unique<RecorderHandle>(config);
}

} // namespace quorvine::core
