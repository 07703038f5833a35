#pragma once

#include "painter/script.hpp"

#include <cstdint>
#include <span>

namespace quorvine::painter {

/// BGRA rows from top to bottom without gaps. The picture is laid out for 16:9 and stretched to fit.
struct Canvas {
    std::span<std::uint8_t> bgra;
    int width = 0;
    int height = 0;
};

/// Paints every pixel of what the game shows at second `t` of the match.
void paint_frame(const Script& script, double t, const Canvas& canvas);

} // namespace quorvine::painter
