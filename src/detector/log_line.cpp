/*
 * Recognises the few log lines that matter for matches and turns them into typed items by
 * substring search. The find functions give nothing when a part is missing, so parse_log_line can
 * simply try them in turn. A line from the flow state manager is tried for a transition only,
 * while another line may give a map, a match id and a mode, in that order.
 */
#include "detector/log_line.hpp"

#include "base/text.hpp"
#include "game/ids.hpp"

#include <algorithm>

namespace quorvine::detector {
namespace {

// Compared as whole names, so a map that merely contains one of these words still counts.
constexpr std::string_view menu_levels[] = {"Init", "Menu", "Login", "MainMenuV2",
                                            "CharacterSelectPersistentLevel"};

std::string_view leading_identifier(std::string_view text) {
    return {text.begin(),
            std::ranges::find_if_not(text, [](char c) { return is_ascii_alphanumeric(c) || c == '_'; })};
}

/// Empty when the marker is not there.
std::string_view text_after(std::string_view line, std::string_view marker) {
    const std::size_t position = line.find(marker);
    return position == std::string_view::npos ? std::string_view() : line.substr(position + marker.size());
}

std::optional<GameFlowTransition> find_transition(std::string_view line) {
    const std::string_view rest = text_after(line, "Transitioning from ");
    const std::string_view from = leading_identifier(rest);
    // The separator must follow the first name directly; otherwise the second name stays empty and
    // the line is rejected.
    const std::string_view to =
        leading_identifier(strip_prefix(rest.substr(from.size()), " to ").value_or(""));
    if (from.empty() || to.empty())
        return std::nullopt;
    return GameFlowTransition{std::string(from), std::string(to)};
}

std::optional<MapLoaded> find_map(std::string_view line) {
    if (!contains(line, "LogMapLoadModel"))
        return std::nullopt;
    const std::string_view name = leading_identifier(text_after(line, "[Map Name: "));
    if (name.empty() || std::ranges::count(menu_levels, name) > 0)
        return std::nullopt;
    return MapLoaded{std::string(name)};
}

std::optional<PregameMatchId> find_match_id(std::string_view line) {
    // A canonical UUID has 36 characters, so the cut removes whatever follows the id in the path;
    // a shorter rest fails the check.
    const std::string_view id = text_after(line, "/pregame/v1/matches/").substr(0, 36);
    if (!game::is_canonical_uuid(id))
        return std::nullopt;
    return PregameMatchId{std::string(id)};
}

std::optional<GameMode> find_mode(std::string_view line) {
    const std::optional<TextPair> asset = split_first(text_after(line, "game=/Game/GameModes/"), ".");
    if (!asset)
        return std::nullopt;
    // From "Bomb/BombGameMode" this keeps "BombGameMode". Without a slash npos + 1 is 0, and the
    // whole text is kept.
    const std::string_view name = asset->first.substr(asset->first.rfind('/') + 1);
    if (name.empty() || leading_identifier(name) != name)
        return std::nullopt;
    return GameMode{std::string(name)};
}

} // namespace

std::vector<ParsedLogLine> parse_log_line(std::string_view line) {
    std::vector<ParsedLogLine> items;
    const auto add = [&](auto item) {
        if (item)
            items.emplace_back(std::move(*item));
    };
    if (contains(line, "LogGameFlowStateManager")) {
        add(find_transition(line));
    } else {
        add(find_map(line));
        add(find_match_id(line));
        add(find_mode(line));
    }
    return items;
}

std::optional<std::string> parse_log_timestamp(std::string_view line) {
    constexpr std::string_view logged = "[9999.99.99-99.99.99:999]";
    constexpr std::string_view written = "9999-99-99T99:99:99.999Z";
    if (!starts_like(line, logged))
        return std::nullopt;
    std::string stamp(written);
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (written[i] == '9')
            stamp[i] = line[i + 1];
    return stamp;
}

} // namespace quorvine::detector
