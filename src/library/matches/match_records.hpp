#pragma once

#include "library/files/input_fingerprint.hpp"
#include "library/library.hpp"
#include "records/match_record.hpp"

// The files matches/{id}.json. A record that cannot be read is simply absent.
namespace quorvine::library {

/// In byte order. A pass lists once and then loads each id.
std::vector<std::string> list_match_ids(const Library& library);

std::optional<records::MatchRecord> read_match_record(const Library& library, std::string_view id);
/// Also hides a recording whose video the clean-up has deleted and whose removal is not yet complete,
/// unless clips or a killreel made from it keep it, as they do once the removal is complete.
/// Notes the files that it reads or asks about in `inputs`, when given.
std::optional<records::MatchRecord> load_visible_match_record(const Library& library, std::string_view id,
                                                              InputFingerprint* inputs = nullptr);
/// For an id from outside: it must be exactly one that `list_match_ids` would give. Its cost does not
/// grow with the library.
std::optional<records::MatchRecord> find_match_record(const Library& library, std::string_view id);

struct ListedRecord {
    std::string id;
    records::MatchRecord record;
};

/// The visible records among these listed ids, in their order.
std::vector<ListedRecord> load_visible_match_records(const Library& library,
                                                     const std::vector<std::string>& ids);
std::vector<ListedRecord> list_match_records(const Library& library);

Result<void> write_match_record(const Library& library, std::string_view id,
                                const records::MatchRecord& record);

} // namespace quorvine::library
