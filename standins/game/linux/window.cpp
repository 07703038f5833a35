/*
 * Opens an X11 window and shows pictures in it from shared memory. For each frame the caller asks
 * next_picture for the buffer, paints into it and calls show_picture. next_picture may replace the
 * buffer when the window's size has changed, so a pointer from an earlier frame must not be kept.
 */
#include "game/linux/window.hpp"

#include "platform/process.hpp"

#include <xcb/shm.h>

namespace quorvine::standin {

Result<Window> Window::open(platform::FrameSize size) {
    Window opened;
    opened.x_ = TRY(platform::XConnection::open());
    opened.picture_ = TRY(platform::SharedImage::create(opened.x_, size));
    xcb_connection_t* x = opened.x_->get();
    // The client picks the id itself, so the requests below can name the window without waiting
    // for an answer.
    const xcb_window_t window = opened.window_ = ::xcb_generate_id(x);
    ::xcb_create_window(x, XCB_COPY_FROM_PARENT, window, opened.x_->root(), 0, 0, size.width, size.height, 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    opened.graphics_ = ::xcb_generate_id(x);
    ::xcb_create_gc(x, opened.graphics_, window, 0, nullptr);

    constexpr std::string_view title = "VALORANT";
    const std::uint32_t process = platform::current_process_id();
    const xcb_atom_t process_property = TRY(opened.x_->process_id_property());
    ::xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                          title.size(), title.data());
    ::xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, process_property, XCB_ATOM_CARDINAL, 32, 1,
                          &process);
    // The window is mapped last, so whoever sees it appear finds its title and process id already
    // set.
    TRY(opened.x_->check(::xcb_map_window_checked(x, window)));
    return opened;
}

Result<platform::SharedImage*> Window::next_picture() {
    // A closed window gives no geometry. The last picture is then kept, and drawing goes on into
    // it.
    if (const auto geometry = x_->ask(::xcb_get_geometry, ::xcb_get_geometry_reply, window_)) {
        const platform::FrameSize size{(*geometry)->width, (*geometry)->height};
        if (size != picture_->size())
            picture_ = TRY(platform::SharedImage::create(x_, size));
    }
    // Tells a lost display, which is an error, from a window that was merely closed.
    TRY(x_->status());
    return picture_.get();
}

void Window::show_picture() {
    // The window copies its depth from the root, so this has to match the depth of the screen's
    // root.
    constexpr int depth = 24;
    const auto [width, height] = picture_->size();
    // Showing a picture in a closed window fails, and that is ignored; a lost display comes out at
    // the next next_picture.
    x_->check(::xcb_shm_put_image_checked(x_->get(), window_, graphics_, width, height, 0, 0, width, height,
                                          0, 0, depth, XCB_IMAGE_FORMAT_Z_PIXMAP, false, picture_->segment(),
                                          0))
        .ignore();
}

} // namespace quorvine::standin
