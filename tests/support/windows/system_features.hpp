#pragma once

#include <string_view>

// What this Windows offers, asked of the system itself rather than of the code under test. A test of a
// feature checks the real behaviour where the answer is yes and the clean failure where it is no.
namespace quorvine::test {

/// Whether the Windows Runtime class is registered.
bool has_runtime_class(std::wstring_view name);

/// A graphics adapter that Direct3D 11 can use for hardware rendering.
bool has_hardware_direct3d();

/// Graphics Capture needs both its class and an adapter.
bool has_graphics_capture();

/// An H.264 encoder that Media Foundation's sink writer can use.
bool has_h264_encoder();

/// The build from which Windows documents the capture of one process's sound.
bool has_process_loopback();

/// A Recycle Bin that the shell can list, which is where a recycled file can be looked for.
bool has_recycle_bin();

/// The installed WebView2 runtime, as its installer registers it.
bool has_webview2_runtime();

} // namespace quorvine::test
