#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The scene analysis takes a short silent clip, as the dashboard records it in the browser.
namespace quorvine::standin {

/// What the service takes, decoded: more would not fit the application's limit on a request body.
constexpr std::size_t largest_clip = 1'400'000;

/// Whether the bytes begin as a WebM file does (an EBML header of the document type "webm", then a
/// segment) and hold a VP8 track.
bool is_vp8_webm(std::string_view bytes);

/// The smallest file that `is_vp8_webm` takes: a header and a track, but no frames.
std::string smallest_vp8_webm();

} // namespace quorvine::standin
