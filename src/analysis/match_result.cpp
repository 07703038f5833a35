/*
 * Reads the outcome, the score and the player's figures from the end of a recording. It seeks to
 * the last 16 seconds, samples about one frame a second, skips dark frames and lets the remaining
 * readings vote. The same stop check goes to the text recognition and to the video reader.
 */
#include "analysis/match_result.hpp"

#include "analysis/result_screen.hpp"
#include "analysis/video_reader.hpp"
#include "base/tally.hpp"

namespace quorvine::analysis {

using records::ResultRead;

namespace {

constexpr double examined_tail_sec = 16;
constexpr double sampling_step_sec = 1;

bool is_near_black(const VideoFrame& frame) {
    // A Rec. 601 luma of 29.5, where 65536 is 1.0.
    constexpr int min_luma = 1933312;
    // The weights add up to 65536, so a grey of 29 stays below the limit and one of 30 reaches it.
    // A single brighter pixel is enough to keep the frame.
    for (auto bgr = frame.bgra.begin(); bgr != frame.bgra.end(); bgr += 4)
        if (7471 * bgr[0] + 38470 * bgr[1] + 19595 * bgr[2] >= min_luma)
            return false;
    return true;
}

} // namespace

Result<ResultRead, ScanError> read_match_result(const Path& path, std::string_view player_name,
                                                const CancelCheck& cancel) {
    const CancelCheck stopped = latched(cancel);
    if (stopped())
        return fail(Cancelled{});
    VideoReader reader = TRY(VideoReader::open(path));
    OcrEngines engines = TRY(OcrEngines::open(stopped));
    // An unknown duration counts as 0, so such a recording is read from its start, as is one
    // shorter than the tail.
    double next_t = std::max(reader.duration().value_or(0) - examined_tail_sec, 0.0);
    if (next_t > 0 && !stopped())
        TRY(reader.seek(next_t));

    std::vector<ResultRead> readings;
    while (const VideoFrame* frame = TRY(reader.read_frame(next_t, stopped))) {
        next_t = frame->t + sampling_step_sec;
        if (is_near_black(*frame))
            continue;
        readings.push_back(read_result_banner(*frame, engines));
        if (!player_name.empty())
            readings.back().kda = read_scoreboard_kda(*frame, player_name, engines);
    }
    // Text recognition yields nothing once a stop is requested, so blank readings may have piled
    // up and must not reach the vote.
    if (stopped())
        return fail(Cancelled{});
    // Each field is voted on by itself, so that single misread frames decide nothing.
    return ResultRead{majority(readings, &ResultRead::outcome), majority(readings, &ResultRead::ally),
                      majority(readings, &ResultRead::enemy), majority(readings, &ResultRead::kda)};
}

} // namespace quorvine::analysis
