#include "platform/linux/screen/x_connection.hpp"

namespace quorvine::platform {

Result<std::shared_ptr<XConnection>> XConnection::open() {
    auto x = std::make_shared<XConnection>();
    int screen_number = 0;
    x->connection_.reset(::xcb_connect(nullptr, &screen_number));
    TRY(x->status());
    xcb_screen_iterator_t screen = ::xcb_setup_roots_iterator(::xcb_get_setup(x->get()));
    for (int skipped = 0; skipped < screen_number; ++skipped)
        ::xcb_screen_next(&screen);
    x->root_ = screen.data->root;
    return x;
}

bool XConnection::has_extension(xcb_extension_t& extension) const {
    const xcb_query_extension_reply_t* answer = ::xcb_get_extension_data(get(), &extension);
    return answer && answer->present;
}

Result<xcb_atom_t> XConnection::process_id_property() const {
    constexpr std::string_view name = "_NET_WM_PID";
    const auto reply = TRY(ask(::xcb_intern_atom, ::xcb_intern_atom_reply, false, name.size(), name.data()));
    return reply->atom;
}

Result<void> XConnection::status() const {
    if (const int code = ::xcb_connection_has_error(get()))
        return fail(fmt::format("no connection to the X server (error {})", code));
    return {};
}

Result<void> XConnection::check(xcb_void_cookie_t request) const {
    return outcome_of(XReply<xcb_generic_error_t>(::xcb_request_check(get(), request)));
}

Result<void> XConnection::outcome_of(XReply<xcb_generic_error_t> error) const {
    if (error)
        return fail(fmt::format("X error {} in request {}.{}", error->error_code, error->major_code,
                                error->minor_code));
    return status();
}

} // namespace quorvine::platform
