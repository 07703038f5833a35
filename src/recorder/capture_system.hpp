/*
 * Holds the platform calls of a recording as replaceable functions, each preset to the real one. A
 * default-constructed object therefore works on the real machine, and a caller can swap single
 * fields before handing it over.
 */
#pragma once

#include "platform/encoder.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/sound.hpp"

#include <functional>

namespace quorvine::recorder {

/// All that a recording asks of the machine, so that tests can stand in for any of it.
struct CaptureSystem {
    // Derives a field's type from the function itself: for `void f(int)`, `decltype(function)` is
    // `void (*)(int)`, and without the pointer it becomes `std::function<void(int)>`.
    template <auto function>
    using Like = std::function<std::remove_pointer_t<decltype(function)>>;

    Like<platform::start_media_runtime> start_media_runtime = platform::start_media_runtime;
    Like<platform::create_capture_device> create_capture_device = platform::create_capture_device;
    Like<platform::list_processes> list_processes = platform::list_processes;
    Like<platform::list_windows> list_windows = platform::list_windows;
    Like<platform::open_sound_stream> open_sound_stream = platform::open_sound_stream;
    Like<platform::open_encoder> open_encoder = platform::open_encoder;
    Like<platform::qpc_now> qpc_now = platform::qpc_now;
    Like<platform::sleep_precisely> sleep = platform::sleep_precisely;
    Like<platform::sync_file> sync_file = platform::sync_file;
    Like<platform::sync_folder> sync_folder = platform::sync_folder;
};

} // namespace quorvine::recorder
