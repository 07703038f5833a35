/*
 * Pairs the ownership types with their JSON keys and parses the owners file, whose version is the
 * one member without or_default.
 */
#include "records/owners.hpp"

#include "json/table.hpp"

namespace quorvine::records {

JSON_RECORD(RecordingOwnership, JSON_FIELD(owner).or_default().omit_empty(),
            JSON_FIELD(failed_users).or_default().omit_empty())

JSON_RECORD(OwnersFile, JSON_FIELD(version), JSON_FIELD(recordings).or_default())

Result<OwnersFile> parse_owners_file(std::string_view bytes) {
    return json::parse<OwnersFile>(bytes);
}

} // namespace quorvine::records
