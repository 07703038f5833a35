#pragma once

#include "platform/encoder.hpp"
#include "platform/linux/libav.hpp"

namespace quorvine::platform {

/// H.264 is encoded in software; the other codecs need a hardware encoder.
Result<AvCodecContext> open_video_codec(const EncoderSettings& settings);
Result<AvCodecContext> open_audio_codec();

std::string friendly_name_of(const AVCodec& codec);

} // namespace quorvine::platform
