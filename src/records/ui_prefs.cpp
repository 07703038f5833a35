/*
 * Pairs the dashboard preferences with their JSON keys and builds them from either raw text or a
 * JSON value.
 */
#include "records/ui_prefs.hpp"

#include "json/table.hpp"

namespace quorvine::records {

// The texts stand in the order of the enumerators, Dark and then Light.
JSON_ENUM(DashboardTheme, "dark", "light")

JSON_RECORD(UiPrefs, JSON_FIELD(favorite).or_default(), JSON_FIELD(imported).or_default(),
            JSON_FIELD(season_id).or_default().omit_empty(), JSON_FIELD(season_follow).or_default(),
            JSON_FIELD(theme).or_default())

Result<UiPrefs> parse_ui_prefs(std::string_view bytes) {
    return json::parse<UiPrefs>(bytes);
}

// For JSON that is already a value, which spares turning it into text and parsing it again.
Result<UiPrefs> ui_prefs_from_value(const json::Value& value) {
    return json::from_value<UiPrefs>(value);
}

} // namespace quorvine::records
