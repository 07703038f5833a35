#pragma once

#include "dashboard/clip_entry.hpp"
#include "dashboard/match_entry.hpp"
#include "dashboard/match_side_data.hpp"
#include "records/match_record.hpp"

// What happens in a clip, whoever cut it.
namespace quorvine::dashboard {

using Marks = std::vector<ClipMark>;

/// The user's kills and deaths from match data, in time order and moved by `offset`.
Marks match_marks(const MatchSideData& side, double offset);
/// The kills and deaths that were read from the video, in time order.
Marks event_marks(const records::MatchRecord& record);
/// Both ends are included, and the times are then counted from `from`.
Marks marks_between(const Marks& marks, double from, double to);

/// The user's kills whose times, moved by `offset`, lie in the stretch. Both ends are included.
Kills kills_between(const MatchSideData& side, double offset, double from, double to);

/// Nothing when most kills name no weapon.
std::optional<std::string> most_used_weapon(const Kills& kills);
/// The kills whose marks say "（HS）".
std::uint32_t headshot_kills(const Kills& kills);
std::string clip_title(const MatchEntry& entry, std::uint64_t kills);
/// At least 1.
std::int64_t clip_length_sec(double seconds);

/// Null when the entry has no such round.
const RoundRow* find_round(const MatchEntry& entry, std::uint32_t round_index);
void place_in_round(ClipScene& scene, const MatchEntry& entry, std::uint32_t round_index);

} // namespace quorvine::dashboard
