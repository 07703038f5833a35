/*
 * Supplies the Linux settings for running the ffmpeg program: its path, an option name, encoder
 * arguments and the caption font, in one constant built on first use.
 */
#include "platform/ffmpeg_profile.hpp"

namespace quorvine::platform {

const FfmpegProfile& ffmpeg_profile() {
    static const FfmpegProfile profile{
        .system_ffmpeg = "/usr/bin/ffmpeg",
        .filter_script_option = "-filter_complex_script",
        .killreel_encoding = {"-c:v", "libx264", "-preset", "veryfast", "-b:v", "8M"},
        .playback_encoding = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "23"},
        .caption_font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    };
    return profile;
}

} // namespace quorvine::platform
