/*
 * Builds a finished recording on disk from a painted match: it encodes the video under its working
 * name, optionally lengthens it, then has the core's own finalizing step file it together with a
 * record of the match. The steps depend on each other in that order, and a failing one returns at
 * once, leaving what earlier ones wrote.
 */
#include "painted_match/linux/painted_recording.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "core/recording_files.hpp"
#include "game/maps.hpp"
#include "platform/files.hpp"

#include <algorithm>
#include <cmath>

namespace quorvine::standin {
namespace {

/// The game's log names the map by its asset path, where the match data has its English name.
std::string asset_path_of(std::string_view english_name) {
    // A name that is not in the map table is passed through unchanged.
    const auto map = std::ranges::find(game::maps(), english_name, &game::Map::english_name);
    return std::string(map == game::maps().end() ? english_name : map->asset_path);
}

} // namespace

Result<std::string> write_painted_recording(const Path& save_dir, const painter::Script& script,
                                            const Match& match, const painter::VideoFormat& format,
                                            std::uint64_t padding_bytes) {
    const DateTime start{match.started_at, 0, 0};
    const DateTime end = start + std::chrono::milliseconds(std::lround(script.duration * 1000));
    TRY(platform::create_folders(save_dir));
    const core::RecordingPaths paths = core::new_recording_paths(save_dir, start);
    TRY(painter::encode_match(script, paths.recording_mp4, format));
    if (padding_bytes > 0) {
        std::error_code error;
        // Has to come after the encoder has closed the file and before it is finalized. Growing a
        // file this way adds zeros without writing them.
        std::filesystem::resize_file(paths.recording_mp4,
                                     std::filesystem::file_size(paths.recording_mp4) + padding_bytes, error);
        if (error)
            return fail(error.message());
    }

    // `file` already carries the final name, though the video still lies under `recording_mp4`.
    // The frame count matches the encoder's loop, 42 s at 4 fps giving 168, and includes frames
    // that `holds` leaves out.
    core::RecordingMeta record{
        .file = file_name_of(paths.final_mp4),
        .status = std::string(core::recording_status::complete),
        .started_at = format_rfc3339(start),
        .duration_sec = script.duration,
        .captured_by = core::CapturedLoggedOut{},
        // The painter draws the game's window alone, so the minimap lies where the game puts it.
        .game_window_capture = true,
        .match = {.id = match.id,
                  .map = asset_path_of(match.map),
                  .mode = "BombGameMode",
                  .loading_at = format_rfc3339(start),
                  .ingame_at = format_rfc3339(start),
                  .ended_at = format_rfc3339(end)},
        .stop_reason = "試合終了",
        .frames = saturating_cast<std::int64_t>(std::ceil(script.duration * format.fps)),
    };
    TRY(core::finalize_recording_files(paths, record));
    // Relies on the final name ending in ".mp4".
    return std::string(strip_suffix(record.file, ".mp4").value());
}

} // namespace quorvine::standin
