#pragma once

#include "platform/decoder.hpp"
#include "platform/windows/media_foundation.hpp"

namespace quorvine::platform {

/// What a media type says of its pictures: everything but their bytes.
Result<Nv12Picture> read_output_format(IMFMediaType& type);

/// Locks the sample's pixels and lends them out as a picture of the given format.
Result<void> use_sample(IMFSample& sample, const Nv12Picture& format, const VideoDecoder::PictureUse& use);

} // namespace quorvine::platform
