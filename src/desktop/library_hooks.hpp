#pragma once

#include "desktop/shared.hpp"
#include "library/backend/backend.hpp"

namespace quorvine::desktop {

/// The library as the server gets it: it gives way to the game and to recordings, and follows the settings.
std::shared_ptr<library::LibraryBackend> new_library_backend(Shared& shared, library::Library library);

} // namespace quorvine::desktop
