/*
 * Supplies the ffmpeg settings for Windows as one constant object, built on the first call and
 * handed out by reference from then on.
 */
#include "platform/ffmpeg_profile.hpp"

#include "platform/windows/win32.hpp"

namespace quorvine::platform {

const FfmpegProfile& ffmpeg_profile() {
    static const FfmpegProfile profile{
        .system_ffmpeg = std::nullopt,
        .filter_script_option = "-/filter_complex",
        .killreel_encoding = {"-c:v", "h264_mf", "-b:v", "8M"},
        .playback_encoding = {},
        .caption_font = windows_folder() / "Fonts" / "YuGothB.ttc",
    };
    return profile;
}

} // namespace quorvine::platform
