/*
 * Converts videos to H.264 with FFmpeg and keeps the results in a cache folder. A copy's name is a
 * hash of the source's path, size and modification time, so a changed video simply no longer finds
 * its old copy. Preparation and deletion share one mutex, while lookups take none and rely on
 * copies being published whole. A generation counter lets a new preparation push out the one that
 * holds the mutex.
 */
#include "tools/playback_cache.hpp"

#include "base/digest.hpp"
#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/ffmpeg_profile.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"

namespace quorvine::tools {
namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

// One way to run FFmpeg: options for reading the input, for the pixel format or filter, and for
// the video encoder.
struct Attempt {
    Arguments decoding;
    Arguments picture;
    Arguments encoding;
};

// The order matters, as the first attempt that succeeds is kept. NVENC is tried with software
// decoding, then with decoding on the GPU; there the frames stay in GPU memory, so a CUDA filter
// sets the format instead of -pix_fmt. Media Foundation follows, first asking for hardware, and
// the platform's own encoder comes last if it names one.
std::vector<Attempt> conversion_attempts() {
    const Arguments in_software = {"-pix_fmt", "yuv420p"};
    const Arguments nvenc = {"-c:v", "h264_nvenc", "-preset", "p1", "-rc", "vbr", "-cq", "23", "-b:v", "0"};
    std::vector<Attempt> attempts = {
        {{}, in_software, nvenc},
        {{"-hwaccel", "cuda", "-hwaccel_output_format", "cuda"}, {"-vf", "scale_cuda=format=nv12"}, nvenc},
        {{}, in_software, {"-c:v", "h264_mf", "-b:v", "8M", "-hw_encoding", "1"}},
        {{}, in_software, {"-c:v", "h264_mf", "-b:v", "8M"}},
    };
    if (const Arguments& last_resort = platform::ffmpeg_profile().playback_encoding; !last_resort.empty())
        attempts.push_back({{}, in_software, last_resort});
    return attempts;
}

// FFmpeg applies options to the next file named, so the decoding options and the format must stand
// before -i, and the encoding options between -i and the output. -y lets an attempt overwrite what
// a failed one left, and the question mark in 0:a? accepts a video without sound.
Arguments arguments_of(const Attempt& attempt, const std::string& format, const Path& source,
                       const Path& output) {
    Arguments all;
    for (const Arguments& group : std::initializer_list<Arguments>{
             {"-nostdin", "-loglevel", "error", "-y", "-protocol_whitelist", "file"},
             attempt.decoding,
             {"-f", format, "-i", to_utf8(source), "-map", "0:v:0", "-map", "0:a?", "-map_metadata", "-1"},
             attempt.picture,
             attempt.encoding,
             {"-c:a", "aac", "-b:a", "160k", to_utf8(output)},
         })
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

/// The format is named, so that FFmpeg never takes a file for a playlist by its content.
Result<std::string> input_format_of(const Path& source) {
    const std::string extension = ascii_lower(to_utf8(source.extension()));
    if (extension == ".mp4" || extension == ".mov" || extension == ".m4v")
        return "mov";
    if (extension == ".mkv" || extension == ".webm")
        return "matroska";
    return fail("このファイル形式には対応していません。");
}

// Turns an obstacle into the user's error, and None into success, so that callers can wrap it in
// TRY.
Result<void> give_way_to(PlaybackObstacle obstacle) {
    switch (obstacle) {
    case PlaybackObstacle::Superseded:
        return fail("再生の準備を中止しました。");
    case PlaybackObstacle::Quitting:
        return fail("アプリを終了しています。");
    case PlaybackObstacle::GameOrRecording:
        return fail("VALORANT を閉じてから、この動画を開き直してください。");
    case PlaybackObstacle::None:
        break;
    }
    return {};
}

// An empty file counts as no copy, so the video is converted again.
bool is_usable_copy(const Path& copy) {
    const Result<platform::FileInfo> info = platform::link_info(copy);
    return info && info->is_file() && info->size > 0;
}

} // namespace

std::optional<Path> PlaybackCache::find_cached_playback(const Path& source) const {
    const std::optional<Path> copy = playback_cache_path(source).ok();
    return copy && is_usable_copy(*copy) ? copy : std::nullopt;
}

Result<void> PlaybackCache::make_playable(const Path& source, const ObstacleCheck& outside_obstacle) {
    // Raised before waiting for the mutex: the preparation that holds it sees the new number at
    // its next poll and stops. Raised after the lock, it would leave this call waiting for the
    // whole earlier conversion.
    const std::uint64_t own_generation = ++generation_;
    const ObstacleCheck obstacle = [&] {
        return generation_ == own_generation ? outside_obstacle() : PlaybackObstacle::Superseded;
    };
    const std::lock_guard lock(preparing_);

    const std::optional<Path> copy = playback_cache_path(source).ok();
    if (!copy)
        return fail("元の動画を開けませんでした。");
    // Looked up under the lock, since the call just waited for may have made this very copy. A
    // finished copy is returned even while an obstacle stands, because nothing has to run.
    if (is_usable_copy(*copy))
        return {};
    TRY(give_way_to(obstacle()));
    if (!platform::is_file(ffmpeg_))
        return fail(
            "旧形式の動画を再生するための FFmpeg がまだ用意できていません。VALORANT を閉じてしばらく待ってから開き直してください。");
    const std::string format = TRY(input_format_of(source));
    if (!platform::create_folders(folder_))
        return fail("再生用のキャッシュフォルダーを作れません。");

    // The name still ends in .mp4, from which FFmpeg chooses the container, but lookups do not
    // find it.
    const Path partial = with_extension(*copy, "partial.mp4");
    const ScopeExit clean_up([&] { platform::remove_file(partial).ignore(); });
    TRY(transcode_for_playback(source, partial, format, obstacle));
    // The name depends on size and time, so a different one, or none, means the source changed
    // during the conversion and the result may not match it.
    if (playback_cache_path(source).ok() != copy)
        return fail("動画ファイルが変わりました。開き直してください。");
    if (!platform::publish_file(partial, *copy))
        return fail("再生用の動画を保存できませんでした。");
    return {};
}

Result<void> PlaybackCache::delete_media_file(const Path& video) {
    // Only tried, so that the caller gets WouldBlock at once instead of waiting out a conversion.
    const std::unique_lock lock(preparing_, std::try_to_lock);
    if (!lock)
        return fail("a video is being prepared for playback", ErrorKind::WouldBlock);
    // Worked out before the removal, because it needs the size and time of a video that still
    // exists.
    const Path copy = TRY(playback_cache_path(video));
    TRY(platform::remove_file(video));

    if (const Result<platform::FileInfo> info = platform::link_info(copy); !info || !info->is_file())
        return {};
    const Result<void> removed = platform::remove_file(copy);
    // A copy that vanished in the meantime is as good as deleted.
    return removed || removed.error().is_not_found() ? Result<void>() : removed;
}

Result<Path> PlaybackCache::playback_cache_path(const Path& source) const {
    constexpr std::uint64_t seconds_from_1601_to_1970 = 11'644'473'600;
    const platform::FileInfo info = TRY(platform::file_info(source));
    // Counts from 1601 in steps of 100 ns, as Windows file times do. The start of 1970 gives
    // 11'644'473'600 * 10'000'000 = 116'444'736'000'000'000.
    const std::uint64_t seconds =
        static_cast<std::uint64_t>(info.modified.unix_seconds) + seconds_from_1601_to_1970;

    // Copies on players' disks are named by exactly these bytes.
    std::string identity = to_utf8(source);
    // Appends the size as eight bytes, lowest first: 258 becomes 02 01 and six zero bytes.
    for (int byte = 0; byte < 8; ++byte)
        identity += static_cast<char>(info.size >> (8 * byte));
    identity +=
        fmt::format("SystemTime {{ intervals: {} }}", seconds * 10'000'000 + info.modified.nanoseconds / 100);
    return folder_ / fmt::format("h264-{}.mp4", sha256_hex(identity));
}

Result<void> PlaybackCache::transcode_for_playback(const Path& source, const Path& partial,
                                                   const std::string& format,
                                                   const ObstacleCheck& obstacle) const {
    // Remembers what the poll saw, since the obstacle may be gone again by the time FFmpeg has
    // stopped.
    PlaybackObstacle met = PlaybackObstacle::None;
    const platform::RunOptions options{
        .cancel = [&] { return (met = obstacle()) != PlaybackObstacle::None; },
        .poll_interval = 250ms,
        .kept_bytes = 0,
    };
    for (const Attempt& attempt : conversion_attempts()) {
        const Result<platform::RunOutcome> outcome =
            platform::run_command({ffmpeg_, arguments_of(attempt, format, source, partial)}, options);
        // A program that cannot be started ends the loop, as the other attempts would run the same
        // one.
        if (!outcome)
            return fail("FFmpeg を起動できませんでした。");
        // Comes before the test for success, so a cancelled run is not taken for a failed encoder
        // and followed by the next attempt. Asking again catches an obstacle that arose after the
        // last poll.
        TRY(give_way_to(met != PlaybackObstacle::None ? met : obstacle()));
        if (outcome->succeeded())
            return {};
    }
    return fail("再生用に動画を変換できませんでした。");
}

} // namespace quorvine::tools
