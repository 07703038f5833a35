#pragma once

#include "base/path.hpp"
#include "base/result.hpp"

namespace quorvine::tools {

/// Where a build looks for updates.
struct UpdateSource {
    /// The manifest's HTTPS address.
    std::string endpoint;
    /// The base64 of a minisign public key file.
    std::string public_key;
    /// The certificates to trust in place of the system's; usually empty.
    Path ca_file;

    bool is_configured() const { return !endpoint.empty() && !public_key.empty(); }
};

struct OfferedUpdate {
    std::string version;
    std::optional<std::string> notes;
    std::string url;
    std::string signature;
};

/// Nothing unless the manifest offers a higher version than `current`.
Result<std::optional<OfferedUpdate>> find_update(const UpdateSource& source, std::string_view current);

/// The package, once its signature has been verified. It is held in memory, so nothing unverified is
/// ever on the disk.
Result<std::string> download_update(const UpdateSource& source, const OfferedUpdate& update);

} // namespace quorvine::tools
