#pragma once

#include "full_match.hpp"
#include "library/scratch_library.hpp"

#include <chrono>
#include <ctime>

namespace quorvine::bench {

inline const test::Player player{test::alice.user_id, puuid(0)};

/// Recordings `first` to `first + count - 1`, each verified for the player and with its match data.
inline void add_matches(const test::ScratchLibrary& fixture, int first, int count) {
    records::AttributionFile attributions =
        test::must(library::read_attribution_file(fixture.user_dir(player)));
    records::OwnersFile owners = test::must(library::read_owners_file(fixture.store.community_dir));
    records::MatchData match = full_match();
    for (int index = first; index < first + count; ++index) {
        const std::string id = fmt::format("recording-{}", index);
        match.match_id = fmt::format("{:08x}-0000-4000-8000-000000000000", index);
        match.game_start = 1'700'000'000 + index * 3600;
        fixture.add_recording(id);
        fixture.add_match_data(player, match);
        attributions.entries[id] = test::verified_entry(id, player.puuid, match.match_id);
        library::claim_recording_owner(owners, id, player.user_id);
    }
    test::must(library::save_attribution_file(fixture.user_dir(player), attributions));
    test::must(library::save_owners_file(fixture.store.community_dir, owners));
}

/// The CPU time of the whole process, over all of its threads.
inline double process_cpu_seconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

/// A dashboard left open polls every 15 s. Between polls the process does nothing for it, so two minutes
/// cost what 8 polls in a row cost; the figure is that CPU time in per cent of the two minutes.
inline constexpr int polls_in_two_minutes = 8;

inline void report_idle_polls(int matches, double cpu_seconds) {
    fmt::print(
        "CPU of a dashboard polled every 15 s for 2 minutes, unchanged, {} matches, in per cent of one "
        "core (a figure): {:.3f} ({} polls, {:.4g} s of CPU; target under 0.2 at 5,000)\n",
        matches, cpu_seconds / 120 * 100, polls_in_two_minutes, cpu_seconds);
}

} // namespace quorvine::bench
