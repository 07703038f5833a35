#pragma once

#include "platform/windows/com.hpp"

#include <audioclient.h>

namespace quorvine::platform {

/// Words a failure as the error of an audio track.
Result<void> check_audio_call(HRESULT result);

/// Captures what the process and its descendants play.
Result<ComPtr<IAudioClient>> activate_process_loopback(DWORD process);
Result<ComPtr<IAudioClient>> activate_default_microphone();

} // namespace quorvine::platform
