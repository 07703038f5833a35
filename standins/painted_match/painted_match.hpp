#pragma once

#include "community/match.hpp"
#include "painter/script.hpp"

namespace quorvine::standin {

/// What the community service knows of a match that the painter shows from the view of `self`.
/// `started_at` is in Unix seconds. The player's team and its plants follow the sides that the painter
/// shows, which have to change as a match's do.
Match painted_match(const painter::Script& script, const Player& self, std::string id,
                    std::int64_t started_at);

} // namespace quorvine::standin
