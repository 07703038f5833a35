#pragma once

#include "library/library.hpp"
#include "records/kills.hpp"
#include "records/match_data.hpp"

#include <span>

// The rounds whose clip the user took out of the clip lists. The recording and its cut clips stay.
namespace quorvine::library {

/// Round numbers from 1, in the order in which the folder lists them.
std::vector<std::uint32_t> hidden_rounds(const Library& library, std::string_view id);

/// Whether a clip cut from the recording shows one of the player's kills in a hidden round, which the
/// dashboard no longer lists. `offset` turns a time of the match into a time of the recording.
bool is_in_hidden_round(const records::Clip& clip, std::span<const std::uint32_t> hidden,
                        const records::MatchData& match, std::string_view puuid, double offset);

} // namespace quorvine::library
