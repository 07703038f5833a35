#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Japanese names of what online match data names in English.
namespace quorvine::game {

enum class NameCategory { Agents, Weapons, Maps };

/// An unknown key gives itself, and no key the empty text.
std::string lookup_display_name(NameCategory category, std::optional<std::string_view> key);

/// Falls back on the queue, then on either text as it is, then on "不明".
std::string mode_display_name(std::optional<std::string_view> mode, std::optional<std::string_view> queue);

/// The key must match exactly. An unknown one gives itself.
std::string queue_display_name(std::string_view queue);

/// Nothing for an unranked player.
std::optional<std::string> rank_tier_name(std::optional<std::uint32_t> tier);

} // namespace quorvine::game
