#pragma once

#include "auth/account_scope.hpp"
#include "base/guarded.hpp"
#include "base/path.hpp"

#include <memory>

namespace quorvine::library {

/// The signed-in user, for a scope that does not carry the user's id itself.
struct StorageCache {
    std::string user_id;
    /// The cache counts for this generation of the scope only.
    std::uint64_t generation = 0;
};

using StorageArea = Guarded<std::optional<StorageCache>>;

/// A handle on the library folder. Its copies share the account scope and the storage area.
struct Library {
    Path root;
    Path community_dir;
    records::AttributionAuthority authority = records::AttributionAuthority::Community;
    std::shared_ptr<auth::AccountScope> account_scope;
    std::shared_ptr<StorageArea> storage_area;
};

Path default_library_root();
/// Creates nothing on the disk.
Library new_library(Path root, std::shared_ptr<auth::AccountScope> account_scope);

void select_storage_account(const Library& library, std::uint64_t generation,
                            std::optional<std::string> user_id);

} // namespace quorvine::library
