/*
 * Draws rectangles, grey stencils and lettering into a BGRA canvas of any size from coordinates in
 * a fixed layout. Each call turns its area into pixel ranges, clips them to the canvas and writes
 * only there, so areas may hang over the edges. Text is a row of stencils, taken from embedded
 * images that are decoded once and then shared.
 */
#include "painter/brush.hpp"

#include "base/embedded.hpp"
#include "base/text.hpp"

#include <cmath>
#include <cstring>
#include <map>

namespace quorvine::painter {

EmbeddedFiles lettering_files();

using analysis::OcrImage;

namespace {

/// The pixels of the canvas that an area covers; they may lie outside it.
struct Extent {
    int start, end, limit;

    // Both edges are rounded from their own positions, not the size, so areas that share an edge
    // meet without gap or overlap. On a canvas 960 wide, x 639 with width 2 covers pixels 479 and
    // 480.
    Extent(double position, double size, double layout_size, int canvas_size)
        : start(static_cast<int>(std::lround(position * canvas_size / layout_size))),
          end(static_cast<int>(std::lround((position + size) * canvas_size / layout_size))),
          limit(canvas_size) {}

    int first_visible() const { return std::clamp(start, 0, limit); }
    int visible_end() const { return std::clamp(end, 0, limit); }

    /// Where a pixel falls in an image of `size` pixels that is stretched over the extent.
    double position_in(std::size_t size, int pixel) const {
        // Pixel centres are matched to pixel centres. For 10 image pixels over 20 canvas pixels,
        // the first falls at -0.25, clamped to 0, and the second at 0.25. The image must not be
        // empty, and callers pass only pixels inside the extent, so the divisor is not zero.
        const auto last = static_cast<double>(size - 1);
        return std::clamp((pixel - start + 0.5) * (last + 1) / (end - start) - 0.5, 0.0, last);
    }
};

std::pair<Extent, Extent> extents_of(const Canvas& canvas, Area area) {
    return {{area.x, area.width, analysis::frame_width, canvas.width},
            {area.y, area.height, analysis::frame_height, canvas.height}};
}

std::uint8_t* pixel_at(const Canvas& canvas, int x, int y) {
    return canvas.bgra.data() + (static_cast<std::size_t>(y) * canvas.width + x) * 4;
}

// Blends the four surrounding pixels. The coordinates must lie within the image, as `position_in`
// ensures, or rounding up would read past it.
double sample(const OcrImage& grey, double x, double y) {
    const auto along_row = [&](double row) {
        const std::uint8_t* pixels = &grey.pixels[static_cast<std::size_t>(row) * grey.width];
        return std::lerp(pixels[static_cast<int>(x)], pixels[static_cast<int>(std::ceil(x))],
                         x - std::floor(x));
    };
    return std::lerp(along_row(std::floor(y)), along_row(std::ceil(y)), y - std::floor(y));
}

const OcrImage& lettering(std::string_view name) {
    // Filled on the first call and never changed afterwards, so the returned references stay
    // valid. An image that cannot be decoded, or a name without one, throws.
    static const auto images = [] {
        std::map<std::string, OcrImage> decoded;
        for (const EmbeddedFile& file : lettering_files())
            decoded.emplace(file.name, analysis::decode_grey_png(file.bytes).value());
        return decoded;
    }();
    return images.at(fmt::format("{}.png", name == ":" ? "colon" : name));
}

} // namespace

void fill(const Canvas& canvas, Area area, Colour colour) {
    const auto [columns, rows] = extents_of(canvas, area);
    const int left = columns.first_visible(), top = rows.first_visible();
    // Without this, an area wholly above or below the canvas would still get its first row
    // painted, in the latter case past the buffer.
    if (top >= rows.visible_end())
        return;
    const std::uint8_t bgra[] = {colour.blue, colour.green, colour.red, 255};
    for (int x = left; x < columns.visible_end(); ++x)
        std::memcpy(pixel_at(canvas, x, top), bgra, sizeof bgra);
    // The finished first row is copied to the others instead of setting each pixel again.
    for (int y = top + 1; y < rows.visible_end(); ++y)
        std::copy(pixel_at(canvas, left, top), pixel_at(canvas, columns.visible_end(), top),
                  pixel_at(canvas, left, y));
}

void stencil(const Canvas& canvas, Area area, const OcrImage& grey, Colour colour) {
    const auto [columns, rows] = extents_of(canvas, area);
    for (int y = rows.first_visible(); y < rows.visible_end(); ++y)
        for (int x = columns.first_visible(); x < columns.visible_end(); ++x) {
            const double cover =
                sample(grey, columns.position_in(grey.width, x), rows.position_in(grey.height, y)) / 255;
            std::uint8_t* channel = pixel_at(canvas, x, y);
            // Blue, green and red in memory order; the alpha byte is left alone. Half cover of 240
            // over 40 gives 140.
            for (const std::uint8_t paint : {colour.blue, colour.green, colour.red}) {
                *channel = static_cast<std::uint8_t>(*channel + (paint - *channel) * cover);
                ++channel;
            }
        }
}

void write(const Canvas& canvas, std::string_view text, double centre_x, double top, double height) {
    const auto width_of = [&](const OcrImage& image) {
        return height * static_cast<double>(image.width) / static_cast<double>(image.height);
    };
    // Text that starts with a digit is drawn character by character, anything else as one image of
    // the whole word. The text must not be empty.
    const std::size_t step = is_digit(text.front()) ? 1 : text.size();
    double x = centre_x;
    // Moves left by half of each width, so images of 20, 10, 20 and 20 start 35 left of the
    // centre.
    for (std::size_t i = 0; i < text.size(); i += step)
        x -= width_of(lettering(text.substr(i, step))) / 2;
    for (std::size_t i = 0; i < text.size(); i += step) {
        const OcrImage& image = lettering(text.substr(i, step));
        stencil(canvas, {x, top, width_of(image), height}, image, {255, 255, 255});
        x += width_of(image);
    }
}

} // namespace quorvine::painter
