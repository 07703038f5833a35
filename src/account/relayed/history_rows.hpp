#pragma once

#include "records/rank_history.hpp"
#include "records/stored_match.hpp"
#include "json/value.hpp"

// Each gives nothing for a row that lacks what its record cannot do without.
namespace quorvine::account {

std::optional<records::RankPoint> parse_api_rank_point(const json::Value& row);
std::optional<records::StoredMatch> parse_api_stored_matches(const json::Value& row);

} // namespace quorvine::account
