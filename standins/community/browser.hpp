#pragma once

#include "auth/community_client.hpp"

// The browser's part in a sign-in. The callback is answered by the thread that opened the URL, so all of
// this has to run on another.
namespace quorvine::standin {

/// Opens the login page and follows its redirect; gives the answer of the callback listener. Add
/// "&user=<id>" or "&deny=<error>" to the URL to click one of the page's links.
Result<std::string> visit_login_page(const auth::ClientConfig& service, const std::string& url);

/// Sends the bytes to a port on 127.0.0.1 and gives all that comes back. Unless it is to `linger`, it
/// tells the peer that no more will follow.
Result<std::string> send_to_loopback(std::uint16_t port, std::string_view bytes, bool linger = false);

} // namespace quorvine::standin
