/*
 * Reads the hidden rounds of a recording from the names of its marker entries, skipping names that
 * are not numbers, and finds the clips that fall in those rounds by the times of the player's
 * kills.
 */
#include "library/views/hidden_rounds.hpp"

#include "base/numbers.hpp"
#include "library/layout.hpp"
#include "platform/files.hpp"

#include <algorithm>

namespace quorvine::library {

std::vector<std::uint32_t> hidden_rounds(const Library& library, std::string_view id) {
    std::vector<std::uint32_t> rounds;
    if (const auto markers = platform::list_directory(hidden_round_marker_dir(library, id)))
        for (const platform::DirectoryEntry& marker : *markers)
            if (const auto round = parse_integer<std::uint32_t>(marker.name))
                rounds.push_back(*round);
    return rounds;
}

bool is_in_hidden_round(const records::Clip& clip, std::span<const std::uint32_t> hidden,
                        const records::MatchData& match, std::string_view puuid, double offset) {
    return std::ranges::any_of(match.kills, [&](const records::KillData& kill) {
        // A kill at 90500 ms with an offset of 12.5 lies at 103.0 s, and a clip from 100 to 103
        // still holds it, as both ends count. The kill's round counts from 0, so round 4 matches
        // marker 5.
        const double t = static_cast<double>(kill.time_in_match_ms) / 1000 + offset;
        return kill.killer == puuid && clip.start <= t && t <= clip.end &&
               std::ranges::count(hidden, std::uint64_t{kill.round} + 1) > 0;
    });
}

} // namespace quorvine::library
