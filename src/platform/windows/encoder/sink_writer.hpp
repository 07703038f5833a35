#pragma once

#include "platform/encoder.hpp"
#include "platform/performance_counter.hpp"
#include "platform/windows/com.hpp"

// mfreadwrite.h needs what mfidl.h declares.
#include <mfidl.h>
#include <mfreadwrite.h>

#include <vector>

namespace quorvine::platform {

/// The streams that a sink writer was given, in the order of its calls to AddStream.
struct SinkStreams {
    DWORD video = 0;
    std::vector<DWORD> audio;
    QpcTime frame_duration{};
};

/// Hands pictures and sound to `writer`, which has begun writing `streams`.
std::unique_ptr<Encoder> sink_writer_encoder(ComPtr<IMFSinkWriter> writer, SinkStreams streams,
                                             std::optional<std::string> encoder_name);

} // namespace quorvine::platform
