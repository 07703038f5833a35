#pragma once

#include "platform/video_codec.hpp"

namespace quorvine::recorder {

using platform::HardwareEncoder;

/// One entry per codec, or none when the system cannot be asked.
std::vector<HardwareEncoder> probe_hardware_encoders();

bool is_av1_available(const std::vector<HardwareEncoder>& encoders);

} // namespace quorvine::recorder
