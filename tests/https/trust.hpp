#pragma once

#include "base/path.hpp"

#include <memory>

namespace quorvine::test {

/// Has a certificate trusted while it lives, in the way that the system's HTTPS client allows.
struct Trust {
    /// For the request; may be empty.
    Path ca_file;
    std::shared_ptr<void> keeper;
};

Trust trust_certificate(const std::string& pem);

} // namespace quorvine::test
