#pragma once

#include "base/result.hpp"
#include "json/form.hpp"
#include "json/value.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorvine::records {

enum class DashboardTheme { Dark, Light };
JSON_ENUM_FORM(DashboardTheme);

/// One account's dashboard preferences: ui_prefs.json.
struct UiPrefs {
    /// Clip ids.
    std::vector<std::string> favorite;
    /// The clips whose own favourite flag has been taken over into `favorite`.
    std::vector<std::string> imported;
    /// An act's id, or "all".
    std::optional<std::string> season_id;
    bool season_follow = true;
    DashboardTheme theme = DashboardTheme::Dark;

    bool operator==(const UiPrefs&) const = default;
};
JSON_RECORD_FORM(UiPrefs);

Result<UiPrefs> parse_ui_prefs(std::string_view bytes);

Result<UiPrefs> ui_prefs_from_value(const json::Value& value);

} // namespace quorvine::records
