#pragma once

#include "base/result.hpp"

#include <cstdint>

namespace quorvine::platform {

/// The registry values that can make Windows destroy a file which it was asked to recycle.
struct RecycleSettings {
    /// Nothing when the value is not set; an error when it cannot be read.
    using Value = Result<std::optional<std::uint32_t>>;

    Value nuke_on_delete;
    Value max_capacity_mib;
    Value user_forbids_recycling;
    Value machine_forbids_recycling;
};

/// Fails, with a sentence for the user, unless a file of this size is sure to be kept.
Result<void> check_recycle_policy(const RecycleSettings& settings, std::uint64_t file_bytes);

} // namespace quorvine::platform
