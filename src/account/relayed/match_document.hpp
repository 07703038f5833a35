#pragma once

#include "records/match_data.hpp"
#include "json/value.hpp"

namespace quorvine::account {

/// Nothing only when the document has no match id; every other gap has a fallback.
std::optional<records::MatchData> parse_api_match(const json::Value& document);

} // namespace quorvine::account
