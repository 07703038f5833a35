#pragma once

#include "platform/encoder.hpp"
#include "platform/windows/media_foundation.hpp"

namespace quorvine::platform {

const GUID& subtype_of(VideoCodec codec);

Result<ComPtr<IMFMediaType>> video_output_type(const EncoderSettings& settings);
Result<ComPtr<IMFMediaType>> video_input_type(const VideoFormat& format);
Result<ComPtr<IMFMediaType>> audio_output_type();
Result<ComPtr<IMFMediaType>> audio_input_type();

/// The name of an encoder, from its own attributes or those of its activation object.
std::optional<std::string> friendly_name_in(IMFAttributes* attributes);

} // namespace quorvine::platform
