/*
 * Loads and saves the attribution file of a user and the owners file shared by the community
 * folder. The readers are layered: `read_...` turns a missing file into an empty one,
 * `load_..._for_update` does the same for malformed data on top of that, and `load_...` replaces
 * whatever error is left.
 */
#include "library/accounts/attribution_files.hpp"

#include "library/files/json_files.hpp"
#include "library/layout.hpp"

namespace quorvine::library {

using records::AttributionFile;
using records::OwnersFile;

CommunityUserDir community_user_dir(const Library& library, std::string_view user_id) {
    return {account_storage_dir(library, user_id), library.authority};
}

AttributionFile load_attribution_file(const CommunityUserDir& folder) {
    return read_attribution_file(folder).value_or(AttributionFile{.authority = folder.authority});
}

Result<AttributionFile> load_attribution_file_for_update(const CommunityUserDir& folder) {
    // The fallback carries the folder's authority, because `save_attribution_file` refuses a file
    // with a different one.
    return recover_from(ErrorKind::InvalidData, read_attribution_file(folder),
                        {.authority = folder.authority});
}

Result<AttributionFile> read_attribution_file(const CommunityUserDir& folder) {
    const AttributionFile empty{.authority = folder.authority};
    Result<AttributionFile> file = read_json<AttributionFile>(attributions_path(folder.dir));
    // Another authority's file is no error but reads as empty, even for the strict reader. Saving
    // afterwards therefore replaces that file's content.
    if (file && file->authority != folder.authority)
        return empty;
    return recover_from(ErrorKind::NotFound, std::move(file), empty);
}

Result<void> save_attribution_file(const CommunityUserDir& folder, const AttributionFile& file) {
    if (file.authority != folder.authority)
        return fail("確認主体が一致しない帰属データは保存できません");
    return write_json_pretty(attributions_path(folder.dir), file);
}

OwnersFile load_owners_file(const Path& community_dir) {
    return read_owners_file(community_dir).value_or(OwnersFile());
}

Result<OwnersFile> load_owners_file_for_update(const Path& community_dir) {
    return recover_from(ErrorKind::InvalidData, read_owners_file(community_dir));
}

Result<OwnersFile> read_owners_file(const Path& community_dir) {
    return recover_from(ErrorKind::NotFound, read_json<OwnersFile>(owners_path(community_dir)));
}

Result<void> save_owners_file(const Path& community_dir, const OwnersFile& file) {
    return write_json_shared(owners_path(community_dir), file);
}

} // namespace quorvine::library
