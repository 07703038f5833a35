#pragma once

#include "platform/trash/recycle_policy.hpp"

#include <string>

namespace quorvine::platform {

/// `mount_point` ends in a backslash.
Result<RecycleSettings> read_recycle_settings(const std::wstring& mount_point);

} // namespace quorvine::platform
