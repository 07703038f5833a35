#pragma once

#include <string>
#include <string_view>
#include <vector>

// What this Windows offers, asked of the system itself rather than of the code under test, and by
// another road than the code under test takes. A test of a feature checks the real behaviour where the
// answer is yes and the clean failure where it is no.
namespace quorvine::test {

/// An answer of the system, with what it said.
struct Feature {
    bool present = false;
    std::string why;
};

/// Says which branch a test of a system feature takes and why.
void report_branch(std::string_view feature, bool present, std::string_view why);

/// Reports the branch and gives the answer, for a test to choose its branch by.
bool branch_on(std::string_view feature, const Feature& answer);

/// Whether the Windows Runtime class is registered.
Feature runtime_class(std::wstring_view name);

/// A graphics adapter that Direct3D 11 can use for hardware rendering.
Feature hardware_direct3d();

/// The export of d3d11.dll that hands a Direct3D device to the Windows Runtime.
Feature direct3d_interop();

/// Graphics Capture needs its class, an adapter, and a way to hand the adapter's device to it.
Feature graphics_capture();

/// An H.264 encoder that Media Foundation's sink writer can use.
Feature h264_encoder();

/// The build from which Windows documents the capture of one process's sound.
Feature process_loopback();

/// The build of this Windows, as the kernel tells it.
unsigned windows_build();

/// The languages, as tags such as "en-US", for which the system lists a text recogniser.
std::vector<std::wstring> ocr_languages();

/// A recogniser for the tag's language: "en-US" asks for exactly that, "ja-JP" for any Japanese.
Feature ocr_language(std::wstring_view tag);

/// A Recycle Bin that the shell can list, which is where a recycled file can be looked for.
Feature recycle_bin();

/// The installed WebView2 runtime, found by its files: a folder named by its version that holds its
/// browser program, under the program files or the user's own.
Feature webview2_runtime();

} // namespace quorvine::test
