/*
 * Runs FFmpeg to join the segments into one MP4 file. The filter graph and captions are first
 * written as work files beside the output, and FFmpeg is started in that folder so that it finds
 * them by bare name. It encodes into a part file, trying NVIDIA's encoder first and the profile's
 * encoding if that fails. Only a finished part file takes the output's place; after a failed or
 * cancelled encoding it is deleted, and an earlier reel stays as it was.
 */
#include "library/jobs/killreel_render.hpp"

#include "base/scope_exit.hpp"
#include "base/utf8.hpp"
#include "library/jobs/killreel_graph.hpp"
#include "platform/ffmpeg_profile.hpp"
#include "platform/files.hpp"

namespace quorvine::library {
namespace {

using Arguments = std::vector<std::string>;
/// The content of each, by its name in the output's folder.
using WorkFiles = std::map<std::string, std::string>;

std::string script_name(const Path& output) {
    return fmt::format(".{}.filter.txt", file_name_of(output));
}

WorkFiles plan_work_files(std::span<const KillreelSegment> segments, const Path& output) {
    const Path& font = platform::ffmpeg_profile().caption_font;
    // Asked once for both uses, so the graph names caption files exactly when they are written.
    // For "m.mp4" the first is ".m.mp4.label0.txt".
    const bool has_font = platform::is_file(font);
    const std::string name = file_name_of(output);
    WorkFiles files;
    files[script_name(output)] =
        killreel_filter_graph(segments, name, has_font ? std::optional(font) : std::nullopt);
    for (std::size_t index = 0; has_font && index < segments.size(); ++index)
        files[caption_file_name(name, index)] = segments[index].caption;
    return files;
}

platform::Command render_command(const Path& ffmpeg, std::span<const KillreelSegment> segments,
                                 const Path& output, const Arguments& encoding) {
    Arguments arguments;
    const auto add = [&](const Arguments& more) {
        arguments.insert(arguments.end(), more.begin(), more.end());
    };
    // The inputs must be in segment order, because the graph addresses them by number: [0:v:0] is
    // the first segment's picture.
    for (const KillreelSegment& segment : segments)
        add({"-i", to_utf8(segment.path)});
    add({platform::ffmpeg_profile().filter_script_option, script_name(output), "-map", "[v]", "-map", "[a]"});
    add(encoding);
    // FFmpeg applies output options to the file named after them, so the part path comes last. "-f
    // mp4" sets the container whatever that file's name ends in.
    add({"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4"});
    add({"-progress", "pipe:1", "-nostats", to_utf8(part_path(output))});

    platform::Command command = ffmpeg_command(ffmpeg, arguments);
    // The script and caption names have no folder and are looked up here.
    command.working_folder = output.parent_path();
    return command;
}

Result<FfmpegEnding> encode(const Path& ffmpeg, std::span<const KillreelSegment> segments, const Path& output,
                            const std::function<void(double)>& report, const CancelCheck& stop) {
    FfmpegProgress progress{.report = report};
    for (const KillreelSegment& segment : segments)
        progress.total_sec += segment.duration_sec;

    const auto attempt = [&](const Arguments& encoding) -> Result<FfmpegEnding> {
        // Also keeps the second attempt from starting when the stop came during the first.
        if (stop())
            return FfmpegEnding::Cancelled;
        return run_ffmpeg(render_command(ffmpeg, segments, output, encoding), stop, progress);
    };
    // With a bitrate of 0, the quality value of "-cq" governs the size.
    const Result<FfmpegEnding> on_nvidia =
        attempt({"-c:v", "h264_nvenc", "-preset", "p5", "-rc", "vbr", "-cq", "21", "-b:v", "0"});
    // Cancelling is a result and not an error, so it is returned here and does not lead to the
    // second attempt.
    return on_nvidia ? *on_nvidia : attempt(platform::ffmpeg_profile().killreel_encoding);
}

Result<void> prepare_folder(const Path& output) {
    if (!output.has_parent_path())
        return fail("キル集の保存先がありません");
    TRY(platform::create_folders(output.parent_path()).context("キル集のフォルダーを作れません: "));
    // The name becomes part of the graph's text and of the work files' names, so it must be valid
    // UTF-8.
    if (!output.has_filename() || !is_valid_utf8(file_name_of(output)))
        return fail("キル集の名前が正しくありません");
    return {};
}

} // namespace

Result<FfmpegEnding> ffmpeg_render_killreel(const Path& ffmpeg, std::span<const KillreelSegment> segments,
                                            const Path& output, const std::function<void(double)>& progress,
                                            const CancelCheck& stop) {
    if (segments.empty())
        return fail("つなぐクリップがありません");
    TRY(prepare_folder(output));

    const Path folder = output.parent_path();
    const WorkFiles work_files = plan_work_files(segments, output);
    // Set up before the first write, so that a write that fails halfway still has the earlier
    // files removed. It uses work_files and folder, which must therefore be declared before it.
    const ScopeExit remove_work_files([&] {
        for (const auto& [name, content] : work_files)
            platform::remove_file(folder / to_path(name)).ignore();
    });
    for (const auto& [name, content] : work_files)
        TRY(platform::write_file(folder / to_path(name), content).context("作業用のファイルを書けません: "));

    Result<FfmpegEnding> ending = encode(ffmpeg, segments, output, progress, stop);
    if (ending && *ending == FfmpegEnding::Finished) {
        // The player is told that the reel is made: a name that the disk refused is asked for again first.
        if (TRY(platform::publish_file(part_path(output), output).context("キル集を保存できません: ")) ==
            platform::Durability::AtRisk)
            platform::ask_again_for_refused_names(output.parent_path());
    } else
        platform::remove_file(part_path(output)).ignore();
    return ending;
}

} // namespace quorvine::library
