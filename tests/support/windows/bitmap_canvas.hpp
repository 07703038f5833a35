#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

namespace quorvine::test {

/// The form of a picture of 32-bit pixels, blue first, whose first row is the top one.
BITMAPINFO top_down_bgra(int width, int height);

/// A bitmap of that form that the system draws into through a memory device context of its own, and
/// whose pixels the test then reads in place. The context holds the bitmap for as long as it lives.
class BitmapCanvas {
public:
    BitmapCanvas(int width, int height);
    BitmapCanvas(const BitmapCanvas&) = delete;
    BitmapCanvas& operator=(const BitmapCanvas&) = delete;
    ~BitmapCanvas();

    HDC context() const { return context_; }

    /// What has been drawn so far: the system may still hold some of its drawing back until then.
    std::span<const std::uint8_t> pixels() const;

private:
    int width_, height_;
    HDC context_;
    void* bits_ = nullptr;
    HBITMAP bitmap_;
    HGDIOBJ replaced_;
};

} // namespace quorvine::test
