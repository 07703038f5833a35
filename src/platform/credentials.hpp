#pragma once

#include "base/result.hpp"
#include "base/secret.hpp"

// The current user's secure store: the Credential Manager, or the desktop's Secret Service.
namespace quorvine::platform {

/// The Credential Manager's limit. Callers keep to it on every system.
inline constexpr std::size_t max_credential_bytes = 2560;

/// Nothing when no credential has that name.
Result<std::optional<Secret>> read_credential(const std::string& name);
/// Replaces what was there.
Result<void> write_credential(const std::string& name, const std::string& user_name, std::string_view text);
/// A missing credential is success.
Result<void> delete_credential(const std::string& name);

} // namespace quorvine::platform
