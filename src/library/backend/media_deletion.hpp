#pragma once

#include "library/backend/backend.hpp"

namespace quorvine::library {

/// Deletes the item when the account of that generation may see it and it is our own file in its proper
/// place. A round is only hidden. The caller has made sure that nothing is working on the recording.
MediaDeleteOutcome delete_scoped_media(const Library& library, std::string_view id, MediaKind kind,
                                       std::uint64_t generation, const MediaDeletedHook& delete_file);

} // namespace quorvine::library
