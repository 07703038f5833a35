#pragma once

#include "analysis/image.hpp"
#include "painter/painter.hpp"

namespace quorvine::painter {

struct Colour {
    std::uint8_t red, green, blue;
};

/// In a picture of 1280 x 720, whatever the size of the canvas.
struct Area {
    double x, y, width, height;
};

void fill(const Canvas& canvas, Area area, Colour colour);

/// Stretches a grey image over the area and paints `colour` through it: fully where it is white.
void stencil(const Canvas& canvas, Area area, const analysis::OcrImage& grey, Colour colour);

/// Writes digits and colons, or else one of the words in lettering/, centred on `centre_x`.
void write(const Canvas& canvas, std::string_view text, double centre_x, double top, double height);

} // namespace quorvine::painter
