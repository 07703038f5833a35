#pragma once

#include "base/result.hpp"

#include <functional>

namespace quorvine::platform {

/// From now on the system's requests to end (a signal, Ctrl+C, logging off) only call `on_request`,
/// on a thread of their own, and ending the process is up to us. Once per process.
Result<void> intercept_exit_requests(std::function<void()> on_request);

} // namespace quorvine::platform
