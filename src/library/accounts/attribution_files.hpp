#pragma once

#include "library/library.hpp"
#include "records/attribution.hpp"
#include "records/owners.hpp"

// attributions.json and owners.json. A missing file is an empty one. Each has three readers:
//
//     load_...             never fails; only for showing, never for a file that will be saved
//     load_..._for_update  fails when the disk does, so that a bad moment cannot wipe the file; a
//                          malformed file is lost already and counts as empty
//     read_...             fails for a malformed file too; for work that deletes what the file lacks
//
// The callers' lock keeps one update from another.
namespace quorvine::library {

struct CommunityUserDir {
    Path dir;
    /// An attributions.json of another authority counts as empty here.
    records::AttributionAuthority authority = records::AttributionAuthority::Community;
};

CommunityUserDir community_user_dir(const Library& library, std::string_view user_id);

records::AttributionFile load_attribution_file(const CommunityUserDir& folder);
Result<records::AttributionFile> load_attribution_file_for_update(const CommunityUserDir& folder);
Result<records::AttributionFile> read_attribution_file(const CommunityUserDir& folder);
Result<void> save_attribution_file(const CommunityUserDir& folder, const records::AttributionFile& file);

records::OwnersFile load_owners_file(const Path& community_dir);
Result<records::OwnersFile> load_owners_file_for_update(const Path& community_dir);
Result<records::OwnersFile> read_owners_file(const Path& community_dir);
Result<void> save_owners_file(const Path& community_dir, const records::OwnersFile& file);

} // namespace quorvine::library
