#pragma once

#include <string>
#include <string_view>

namespace quorvine::library {

/// While one lives, the user cannot delete the recording's media. Several may mark one recording.
class [[nodiscard]] InUseGuard {
public:
    explicit InUseGuard(std::string id);
    InUseGuard(const InUseGuard&) = delete;
    InUseGuard& operator=(const InUseGuard&) = delete;
    ~InUseGuard();

private:
    std::string id_;
};

bool is_recording_in_use(std::string_view id);

} // namespace quorvine::library
