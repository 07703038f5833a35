#pragma once

#include "base/result.hpp"

namespace quorvine::tools {

/// Succeeds only when the signature was made over exactly these bytes with the key's private half.
/// Key and signature are each the base64 of the whole file that minisign writes.
Result<void> verify_minisign(std::string_view bytes, std::string_view public_key, std::string_view signature);

} // namespace quorvine::tools
