/*
 * Reaches a verdict from a match record, the wanted modes and whatever match data there is,
 * without changing any of them. The record's own mark is looked at first, then protection, and
 * only then the mode, so a record that is neither pending nor discarded is not judged by its mode.
 */
#include "library/filter/mode_decision.hpp"

#include "library/matches/mode_filter_state.hpp"

#include <bitset>

namespace quorvine::library {
namespace {

using core::MatchMode;

class ModeSet {
public:
    explicit ModeSet(std::span<const MatchMode> modes) {
        for (const MatchMode mode : modes)
            members_.set(static_cast<std::size_t>(mode));
    }

    bool has(MatchMode mode) const { return members_.test(static_cast<std::size_t>(mode)); }
    bool has_all() const { return members_.all(); }

private:
    // Sized by `Other`, which has to stay the last mode: with a later one, `set` and `test` would
    // throw.
    std::bitset<static_cast<std::size_t>(MatchMode::Other) + 1> members_;
};

} // namespace

std::optional<std::string> queue_of_game_mode(std::string_view game_mode) {
    if (game_mode == "DeathmatchGameMode")
        return "deathmatch";
    if (game_mode == "HURMGameMode")
        return "hurm";
    return std::nullopt;
}

ModeDecision decide_recording_mode(const records::MatchRecord& record, std::span<const MatchMode> wanted,
                                   const records::MatchData* match_data, bool is_protected) {
    using enum ModeDecision::Verdict;
    if (is_mode_filter_discard(record))
        return is_protected ? ModeDecision{Keep, record.queue_id} : ModeDecision{AlreadyDiscarded};
    if (!is_mode_filter_pending(record))
        return {NotApplicable};

    const std::string_view game_mode = json::member(record.extra, "game_mode").as_text().value_or("");
    // Match data replaces the log's answer altogether, even when its queue turns out to be no
    // known mode.
    const std::optional<std::string> queue = match_data ? match_data->queue : queue_of_game_mode(game_mode);
    const std::optional<MatchMode> mode = core::parse_match_mode(queue.value_or(""));
    const ModeSet modes(wanted);
    if (is_protected || modes.has_all())
        return {Keep, mode ? queue : std::nullopt};
    // With match data there is nothing more to wait for, so an unknown queue keeps the recording.
    if (!mode)
        return {match_data ? Keep : Undecided};
    // The log cannot tell a queue from a custom game of that mode, so both readings have to agree.
    if (!match_data && modes.has(*mode) != modes.has(MatchMode::Other))
        return {Undecided};
    return {modes.has(*mode) ? Keep : Discard, queue};
}

} // namespace quorvine::library
