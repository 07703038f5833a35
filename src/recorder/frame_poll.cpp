#include "recorder/frame_poll.hpp"

namespace quorvine::recorder {
namespace {

/// A minimised window sends smaller frames, and the last real picture is better than those.
constexpr platform::FrameSize smallest_followed = {320, 200};

} // namespace

Result<PollResult> poll_frame(platform::FrameSource& source) {
    const std::optional<platform::FrameSize> size = TRY(source.take_frame());
    if (!size)
        return PollResult::NothingNew;
    if (*size == source.source_size()) {
        TRY(source.copy_frame());
        return PollResult::NewFrame;
    }
    if (size->width >= smallest_followed.width && size->height >= smallest_followed.height) {
        TRY(source.resize_and_copy_frame());
        return PollResult::SizeChanged;
    }
    TRY(source.discard_frame());
    return PollResult::NothingNew;
}

} // namespace quorvine::recorder
