#include "support/windows/bitmap_canvas.hpp"

namespace quorvine::test {

BITMAPINFO top_down_bgra(int width, int height) {
    return {.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                          .biWidth = width,
                          .biHeight = -height,
                          .biPlanes = 1,
                          .biBitCount = 32,
                          .biCompression = BI_RGB}};
}

BitmapCanvas::BitmapCanvas(int width, int height)
    : width_(width), height_(height), context_(::CreateCompatibleDC(nullptr)) {
    const BITMAPINFO format = top_down_bgra(width, height);
    bitmap_ = ::CreateDIBSection(context_, &format, DIB_RGB_COLORS, &bits_, nullptr, 0);
    replaced_ = ::SelectObject(context_, bitmap_);
}

BitmapCanvas::~BitmapCanvas() {
    ::SelectObject(context_, replaced_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(context_);
}

std::span<const std::uint8_t> BitmapCanvas::pixels() const {
    ::GdiFlush();
    return {static_cast<const std::uint8_t*>(bits_), std::size_t(width_) * std::size_t(height_) * 4};
}

} // namespace quorvine::test
