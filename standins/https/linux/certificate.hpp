#pragma once

#include "base/result.hpp"

#include <openssl/types.h>

namespace quorvine::standin {

/// Gives the context a new key and a self-signed certificate for the host, a name or an IPv4 address.
/// The result is the certificate as PEM; the key never leaves the process.
Result<std::string> install_new_certificate(SSL_CTX* context, const std::string& host);

} // namespace quorvine::standin
