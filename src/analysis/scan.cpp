/*
 * Walks through a recording once, collecting kill-feed and HUD samples, and turns them into
 * events, rounds and buy phases. The events are found first, because building the rounds needs
 * them. The stop request is latched, so one seen inside the loop still holds at the checks after
 * it.
 */
#include "analysis/scan.hpp"

#include "analysis/rounds.hpp"
#include "analysis/video_reader.hpp"

namespace quorvine::analysis {

namespace {

constexpr double hud_interval_sec = 1.0;

} // namespace

Result<VideoScan, ScanError> scan_recording(const Path& path, const CancelCheck& cancel) {
    const CancelCheck stopped = latched(cancel);
    if (stopped())
        return fail(Cancelled{});
    OcrEngines engines = TRY(OcrEngines::open(stopped));
    return scan_recording(path, engines, stopped);
}

Result<VideoScan, ScanError> scan_recording(const Path& path, OcrEngines& engines,
                                            const CancelCheck& cancel) {
    const CancelCheck stopped = latched(cancel);
    VideoReader reader = TRY(VideoReader::open(path));
    std::vector<KillfeedSample> feed;
    std::vector<HudSample> hud;
    double next_t = 0;
    while (const VideoFrame* frame = TRY(reader.read_frame(next_t, stopped))) {
        // The next time counts from the frame that actually came, so a gap in the video does not
        // bring a burst of samples to catch up.
        next_t = frame->t + killfeed_sampling_step_sec;
        feed.push_back({frame->t, scan_killfeed_frame(*frame), count_killfeed_banners(*frame)});
        if (hud.empty() || frame->t >= hud.back().t + hud_interval_sec)
            hud.push_back(read_hud(*frame, engines));
    }
    // The loop ends in the same way at the end of the video and on a stop, so only this check
    // keeps a partial scan from being returned as a whole one.
    if (stopped())
        return fail(Cancelled{});

    std::vector<records::Event> events = killfeed_events(feed);
    auto [rounds, buy_phases] = build_rounds(hud, feed, events);
    if (stopped())
        return fail(Cancelled{});
    return VideoScan{std::move(events), std::move(rounds), std::move(buy_phases)};
}

} // namespace quorvine::analysis
