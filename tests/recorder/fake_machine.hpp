#pragma once

#include "platform/files.hpp"
#include "recorder/capture_system.hpp"

#include <deque>
#include <map>

namespace quorvine::recorder {

/// The operations that fail, each with the number of calls that succeed first.
struct Faults {
    std::map<std::string, int> after;

    Result<void> admit(const std::string& operation) {
        const auto entry = after.find(operation);
        if (entry != after.end() && entry->second-- <= 0)
            return fail("broken");
        return {};
    }
};

struct Written {
    struct Block {
        std::int64_t start;
        std::int64_t frames;

        bool operator==(const Block&) const = default;
    };

    struct Frame {
        /// Its place in the video.
        std::chrono::nanoseconds time;
        /// When it was handed over, from the first frame's.
        std::chrono::nanoseconds made_at;
    };

    std::vector<Frame> video_frames;
    std::map<std::size_t, std::vector<Block>> blocks;
    std::map<std::size_t, std::vector<std::int16_t>> samples;
    bool finalized = false;
};

/// A screen, an encoder and a clock that only moves while the recorder sleeps.
struct FakeMachine {
    Faults faults;
    Written written;
    std::optional<platform::EncoderSettings> opened_with;
    std::chrono::nanoseconds now = std::chrono::hours(1);
    /// What successive polls find; after the last one, nothing.
    std::deque<std::optional<platform::FrameSize>> arriving = {platform::FrameSize{1920, 1080}};
    std::vector<std::string> frame_calls;
    /// Told each frame's number in the file.
    std::function<void(std::int64_t)> on_video_frame = [](std::int64_t) {};
    std::function<void()> on_finalize = [] {};
    std::vector<platform::ProcessEntry> processes = {{10, 1, "VALORANT-Win64-Shipping.exe"}};
    std::vector<platform::WindowEntry> windows = {{100, 10, true, {1920, 1080}}};

    std::unique_ptr<platform::FrameSource> frame_source();
    std::unique_ptr<platform::Encoder> encoder();
    CaptureSystem system();
};

} // namespace quorvine::recorder
