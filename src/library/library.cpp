/*
 * Builds the library handle and sets the cached user that its copies share through the storage
 * area.
 */
#include "library/library.hpp"

#include "platform/folders.hpp"

namespace quorvine::library {

Path default_library_root() {
    return platform::local_data_folder() / "quorvine" / "library";
}

Library new_library(Path root, std::shared_ptr<auth::AccountScope> account_scope) {
    // Built before `root` is moved into the handle below, since `root` may be empty after that.
    Path community_dir = root / "community";
    return {.root = std::move(root),
            .community_dir = std::move(community_dir),
            .account_scope = std::move(account_scope),
            .storage_area = std::make_shared<StorageArea>()};
}

void select_storage_account(const Library& library, std::uint64_t generation,
                            std::optional<std::string> user_id) {
    // Without a user id the cache is cleared.
    library.storage_area->set(user_id ? std::optional(StorageCache{std::move(*user_id), generation})
                                      : std::nullopt);
}

} // namespace quorvine::library
