#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvine::game {

/// The game's log names a map by its asset path, online match data by its English name.
struct Map {
    std::string_view asset_path;
    std::string_view english_name;
    std::string_view display_name;
};

std::span<const Map> maps();

/// The display name of an asset path, looked up exactly; empty for a path that is not listed.
std::string_view map_display_names(std::string_view asset_path);
/// The asset path whose last segment is `short_name`: "Bonsai" gives "/Game/Maps/Bonsai/Bonsai".
std::optional<std::string_view> map_short_names(std::string_view short_name);

/// One comparable text for all names of a map, in any letter case: its display name or, for an
/// unknown map, the last segment of the name in lower case.
std::string normalize_map_name(std::string_view name);

} // namespace quorvine::game
