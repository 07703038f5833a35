#include "library/jobs/kill_clips.hpp"

#include "analysis/kill_stats.hpp"
#include "base/log.hpp"
#include "base/scope_exit.hpp"
#include "library/jobs/ffmpeg.hpp"
#include "mp4/sample_times.hpp"
#include "mp4/track_probe.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <cmath>

namespace quorvine::library {
namespace {

using records::Clip;

constexpr double lead_sec = 5;
constexpr double tail_sec = 3;

/// 0 for a file that is missing or damaged.
double video_length_sec(const Path& file) {
    return mp4::probe_mp4_tracks(file).value_or(mp4::Mp4TrackProbe{}).duration_sec;
}

Clip plan_clip(const analysis::KillBurst& burst, const Path& file) {
    return {
        .file = to_utf8(file),
        .t = burst.front().t,
        .start = std::max(burst.front().t - lead_sec, 0.0),
        .end = burst.back().t + tail_sec,
        .kills = static_cast<std::uint32_t>(burst.size()),
        .headshots = static_cast<std::uint32_t>(std::ranges::count_if(burst, &records::Event::hs)),
    };
}

/// A copied stream begins at a keyframe, which may lie well before the planned start. It ends with the last
/// picture before the planned end, which lasts as long as in the recording: until the recording's next
/// picture, which comes well after the end where the recorder held a picture.
Clip fit_to_length(Clip clip, double length_sec, const mp4::SampleTimes& recording) {
    const auto to_centiseconds = [](double seconds) { return std::round(seconds * 100) / 100; };
    const auto next_picture = std::ranges::lower_bound(recording.seconds, clip.end);
    const double copied_until = next_picture == recording.seconds.end() ? clip.end : *next_picture;
    clip.start = to_centiseconds(std::min(clip.start, std::max(0.0, copied_until - length_sec)));
    clip.end = to_centiseconds(clip.end);
    return clip;
}

/// The length of the new file, or nothing when cancelled.
Result<std::optional<double>> ffmpeg_cut_clip(const Path& ffmpeg, const Path& video, const Clip& plan,
                                              const CancelCheck& cancel) {
    const Path output = to_path(plan.file);
    const Path part = part_path(output);
    ScopeExit remove_part([&] { platform::remove_file(part).ignore(); });

    const std::string start = fmt::format("{:.3f}", plan.start);
    const std::string length = fmt::format("{:.3f}", std::max(plan.end - plan.start, 0.0));
    // clang-format off
    const platform::Command command = ffmpeg_command(ffmpeg, {
        "-ss", start, "-i", to_utf8(video), "-t", length,
        "-map", "0:v:0", "-map", "0:a?", "-map_metadata", "-1",
        "-c", "copy", "-avoid_negative_ts", "make_zero",
        "-movflags", "+faststart", "-f", "mp4", to_utf8(part)});
    // clang-format on
    if (TRY(run_ffmpeg(command, cancel)) == FfmpegEnding::Cancelled)
        return std::nullopt;

    const double length_sec = video_length_sec(part);
    if (length_sec <= 0)
        return fail("切り出したクリップを読めません");
    remove_part.dismiss();
    // The clip's name is asked for again before the clips are recorded as made.
    if (TRY(platform::publish_file(part, output).context("クリップを保存できません: ")) ==
        platform::Durability::AtRisk)
        platform::ask_again_for_refused_names(output.parent_path());
    return length_sec;
}

} // namespace

std::optional<std::vector<Clip>> cut_kill_clips(const Path& ffmpeg, const ClipSource& source,
                                                const Path& folder, const CancelCheck& stop) {
    if (const Result<void> created = platform::create_folders(folder); !created) {
        log_line("クリップのフォルダーを作れない: {}", created.error());
        return std::nullopt;
    }
    const std::vector<analysis::KillBurst> bursts = analysis::group_kill_bursts(source.events);
    // The times of every picture of a long recording are read only where there is something to cut.
    const mp4::SampleTimes recording =
        bursts.empty() ? mp4::SampleTimes{} : mp4::read_mp4_sample_times(source.video);
    std::vector<Clip> clips;
    std::size_t number = 0;
    for (const analysis::KillBurst& burst : bursts) {
        if (stop())
            return std::nullopt;
        ++number;
        const Path file =
            folder / to_path(fmt::format("{}_clip_{:02}_{}k.mp4", source.recording_id, number, burst.size()));
        const Clip plan = plan_clip(burst, file);
        if (const double length_sec = video_length_sec(file); length_sec > 0) {
            clips.push_back(fit_to_length(plan, length_sec, recording));
            continue;
        }
        const Result<std::optional<double>> cut = ffmpeg_cut_clip(ffmpeg, source.video, plan, stop);
        if (!cut)
            log_line("クリップを切り出せない（{} の {} 本目）: {}", source.recording_id, number, cut.error());
        else if (const std::optional<double> length_sec = *cut)
            clips.push_back(fit_to_length(plan, *length_sec, recording));
        else
            return std::nullopt;
    }
    return clips;
}

} // namespace quorvine::library
