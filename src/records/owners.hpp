#pragma once

#include "base/result.hpp"
#include "json/form.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace quorvine::records {

struct RecordingOwnership {
    /// A community user id.
    std::optional<std::string> owner;
    /// By user id, the digests of the Riot IDs with which a verification found no owner.
    std::map<std::string, std::set<std::string>, std::less<>> failed_users;

    bool operator==(const RecordingOwnership&) const = default;
};
JSON_RECORD_FORM(RecordingOwnership);

/// owners.json, shared by all who sign in on the machine.
struct OwnersFile {
    std::uint32_t version = 1;
    /// By recording id.
    std::map<std::string, RecordingOwnership, std::less<>> recordings;

    bool operator==(const OwnersFile&) const = default;
};
JSON_RECORD_FORM(OwnersFile);

Result<OwnersFile> parse_owners_file(std::string_view bytes);

} // namespace quorvine::records
