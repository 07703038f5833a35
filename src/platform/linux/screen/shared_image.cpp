#include "platform/linux/screen/shared_image.hpp"

#include "platform/linux/posix.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <xcb/shm.h>

namespace quorvine::platform {
namespace {

/// The scaler reads in whole vectors, and so a little past the last pixel.
constexpr std::size_t padding = 64;

} // namespace

Result<std::unique_ptr<SharedImage>> SharedImage::create(std::shared_ptr<XConnection> x, FrameSize size) {
    std::unique_ptr<SharedImage> image(new SharedImage(x, size));
    const std::size_t length = image->byte_count() + padding;
    const Descriptor file(::memfd_create("screen", MFD_CLOEXEC));
    TRY(check_errno(file.get()));
    TRY(check_errno(::ftruncate(file.get(), length)));
    void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0);
    if (memory == MAP_FAILED)
        return fail_with_errno();
    image->memory_ = {static_cast<std::uint8_t*>(memory), length};

    const int closed_by_xcb = ::fcntl(file.get(), F_DUPFD_CLOEXEC, 0);
    TRY(check_errno(closed_by_xcb));
    const xcb_shm_seg_t segment = ::xcb_generate_id(x->get());
    TRY(x->check(::xcb_shm_attach_fd_checked(x->get(), segment, closed_by_xcb, false)));
    image->segment_ = segment;
    return image;
}

SharedImage::~SharedImage() {
    if (segment_ != XCB_NONE)
        ::xcb_shm_detach(x_->get(), segment_);
    if (!memory_.empty())
        ::munmap(memory_.data(), memory_.size());
}

Result<void> SharedImage::fill_from(xcb_drawable_t drawable, xcb_point_t origin) {
    constexpr std::uint32_t all_planes = ~0U;
    const auto image =
        TRY(x_->ask(::xcb_shm_get_image, ::xcb_shm_get_image_reply, drawable, origin.x, origin.y, size_.width,
                    size_.height, all_planes, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0));
    if (image->size != byte_count())
        return fail("the picture does not have 32 bits per pixel");
    return {};
}

} // namespace quorvine::platform
