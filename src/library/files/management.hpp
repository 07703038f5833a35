#pragma once

#include "base/path.hpp"
#include "base/result.hpp"
#include "records/stored_match.hpp"
#include "json/value.hpp"

#include <functional>
#include <mutex>

namespace quorvine::library {

/// Held by whatever deletes or moves recordings, rewrites management files or saves preferences. It is
/// taken before every other lock of the library.
[[nodiscard]] std::unique_lock<std::mutex> storage_management_lock();

/// Every folder that may hold an attributions.json and accounts: the root itself, the folders of the
/// other authorities, and each user's folder. Creates nothing.
Result<std::vector<Path>> ensure_authority_dirs(const Path& root);
bool is_user_dir_name(const Path& path);

/// Nothing when the file is missing.
Result<std::optional<std::vector<records::StoredMatch>>> load_match_list_guarded(const Path& path);

/// The file is left as it was when this fails.
using RemovalFollowUp =
    std::function<Result<void>(const json::Value& removed, const json::Object& remaining)>;

/// Takes `id` out of the file's object `object_key`. The file is edited untyped, so that whatever else
/// it holds survives, and is not written when it lacks the id.
Result<void> remove_management_key(const Path& path, std::string_view object_key, std::string_view id,
                                   const RemovalFollowUp& follow_up = {});

} // namespace quorvine::library
