#include "platform/linux/screen/frame_source.hpp"

#include <xcb/composite.h>
#include <xcb/shm.h>

namespace quorvine::platform {
namespace {

class XTarget final : public CaptureTarget {
public:
    XTarget(std::shared_ptr<XConnection> x, xcb_window_t window) : x_(std::move(x)), window_(window) {}

    Result<std::unique_ptr<FrameSource>> start_frame_source(const VideoFormat& format) override {
        return start_x_frame_source(x_, window_, format);
    }

private:
    std::shared_ptr<XConnection> x_;
    xcb_window_t window_;
};

class XDevice final : public CaptureDevice {
public:
    explicit XDevice(std::shared_ptr<XConnection> x) : x_(std::move(x)) {}

    Result<void> enable_capture() override {
        if (!x_->has_extension(xcb_shm_id))
            return fail("the X server lacks the MIT-SHM extension");
        return {};
    }

    Result<std::unique_ptr<CaptureTarget>> primary_monitor() override {
        return std::make_unique<XTarget>(x_, x_->root());
    }

    Result<std::unique_ptr<CaptureTarget>> window(std::uintptr_t handle) override {
        if (!x_->has_extension(xcb_composite_id))
            return fail("the X server lacks the Composite extension");
        TRY(x_->ask(::xcb_composite_query_version, ::xcb_composite_query_version_reply,
                    XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION));
        return std::make_unique<XTarget>(x_, handle);
    }

    void* native() const override { return x_->get(); }

private:
    std::shared_ptr<XConnection> x_;
};

} // namespace

Result<std::unique_ptr<CaptureDevice>> create_capture_device() {
    std::shared_ptr<XConnection> x = TRY(XConnection::open());
    return std::make_unique<XDevice>(std::move(x));
}

} // namespace quorvine::platform
