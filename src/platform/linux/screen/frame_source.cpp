#include "platform/linux/screen/frame_source.hpp"

#include "base/scope_exit.hpp"
#include "platform/linux/screen/frame_converter.hpp"

#include <xcb/composite.h>
#include <xcb/randr.h>

namespace quorvine::platform {
namespace {

struct Area {
    xcb_point_t origin;
    FrameSize size;
};

std::optional<Area> primary_monitor_area(const XConnection& x) {
    if (!x.has_extension(xcb_randr_id))
        return std::nullopt;
    const auto monitors = x.ask(::xcb_randr_get_monitors, ::xcb_randr_get_monitors_reply, x.root(), true);
    if (!monitors || (*monitors)->nMonitors == 0)
        return std::nullopt;
    // The server lists the primary one first.
    const xcb_randr_monitor_info_t& first = *::xcb_randr_get_monitors_monitors_iterator(monitors->get()).data;
    return Area{{first.x, first.y}, {first.width, first.height}};
}

Result<Area> area_of(const XConnection& x, xcb_window_t window) {
    if (window == x.root()) {
        if (const std::optional<Area> monitor = primary_monitor_area(x))
            return *monitor;
    }
    const auto geometry = TRY(x.ask(::xcb_get_geometry, ::xcb_get_geometry_reply, window));
    const auto border = static_cast<std::int16_t>(geometry->border_width);
    return Area{{border, border}, {geometry->width, geometry->height}};
}

class XFrameSource final : public FrameSource {
public:
    XFrameSource(std::shared_ptr<XConnection> x, xcb_window_t window, const VideoFormat& format,
                 FrameConverter converter)
        : x_(std::move(x)), window_(window), format_(format), converter_(std::move(converter)) {}

    FrameSize source_size() const override { return converter_.source_size(); }

    Result<std::optional<FrameSize>> take_frame() override {
        const Result<Area> area = area_of(*x_, window_);
        if (area && (!taken_ || taken_->size() != area->size))
            taken_ = TRY(SharedImage::create(x_, area->size));
        if (area && grab(area->origin))
            return area->size;
        // A window that is closed, hidden or being resized is no failure, but a lost server is.
        TRY(x_->status());
        return std::nullopt;
    }

    Result<void> copy_frame() override {
        std::swap(taken_, copy_);
        is_converted_ = false;
        return {};
    }

    Result<void> resize_and_copy_frame() override {
        converter_ = TRY(FrameConverter::create(taken_->size(), format_));
        return copy_frame();
    }

    Result<void> discard_frame() override { return {}; }

    Result<VideoSurface> convert_frame(std::int64_t) override {
        if (!is_converted_)
            TRY(converter_.convert(*copy_));
        is_converted_ = true;
        return VideoSurface{converter_.picture()};
    }

    void close() override {
        if (window_ != x_->root())
            x_->check(::xcb_composite_unredirect_window_checked(x_->get(), window_,
                                                                XCB_COMPOSITE_REDIRECT_AUTOMATIC))
                .ignore();
    }

private:
    Result<void> grab(xcb_point_t origin) {
        if (window_ == x_->root())
            return taken_->fill_from(window_, origin);
        // The window's own pixmap is whole even where the window is covered or off the screen. The
        // server replaces it at every resize, so it is named anew each time.
        TRY(x_->check(::xcb_composite_name_window_pixmap_checked(x_->get(), window_, pixmap_)));
        const ScopeExit release([this] { ::xcb_free_pixmap(x_->get(), pixmap_); });
        return taken_->fill_from(pixmap_, origin);
    }

    std::shared_ptr<XConnection> x_;
    xcb_window_t window_;
    xcb_pixmap_t pixmap_ = ::xcb_generate_id(x_->get());
    VideoFormat format_;
    FrameConverter converter_;
    std::unique_ptr<SharedImage> taken_;
    std::unique_ptr<SharedImage> copy_;
    bool is_converted_ = false;
};

} // namespace

Result<std::unique_ptr<FrameSource>> start_x_frame_source(std::shared_ptr<XConnection> x, xcb_window_t window,
                                                          const VideoFormat& format) {
    const Area area = TRY(area_of(*x, window));
    FrameConverter converter = TRY(FrameConverter::create(area.size, format));
    if (window != x->root())
        TRY(x->check(
            ::xcb_composite_redirect_window_checked(x->get(), window, XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
    return std::make_unique<XFrameSource>(std::move(x), window, format, std::move(converter));
}

} // namespace quorvine::platform
