#pragma once

#include "base/owned.hpp"
#include "base/result.hpp"

#include <xcb/xcb.h>

#include <cstdlib>

// XCB rather than Xlib, whose error handlers are global and end the process.
namespace quorvine::platform {

template <class T>
using XReply = Owned<T, ::free>;

class XConnection {
public:
    static Result<std::shared_ptr<XConnection>> open();

    xcb_connection_t* get() const { return connection_.get(); }
    xcb_window_t root() const { return root_; }

    /// A request to an extension that is missing would close the connection.
    bool has_extension(xcb_extension_t& extension) const;
    /// The window property in which a program gives its process id.
    Result<xcb_atom_t> process_id_property() const;

    /// Fails once the connection is lost.
    Result<void> status() const;
    /// Waits for the outcome of a "checked" request.
    Result<void> check(xcb_void_cookie_t request) const;

    /// Sends a request and waits for its reply.
    template <class Send, class Reply, class Cookie, class... Arguments>
    Result<XReply<Reply>> ask(Send send, Reply* (*receive)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                              Arguments... arguments) const {
        xcb_generic_error_t* error = nullptr;
        XReply<Reply> reply(receive(get(), send(get(), arguments...), &error));
        TRY(outcome_of(XReply<xcb_generic_error_t>(error)));
        return reply;
    }

private:
    Result<void> outcome_of(XReply<xcb_generic_error_t> error) const;

    Owned<xcb_connection_t, ::xcb_disconnect> connection_;
    xcb_window_t root_ = XCB_NONE;
};

} // namespace quorvine::platform
