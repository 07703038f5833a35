#pragma once

#include "base/path.hpp"

// The programs that come with the system, with which outside tools are fetched.
namespace quorvine::platform {

Path curl_program();
/// A tar that also unpacks zip archives.
Path tar_program();

} // namespace quorvine::platform
