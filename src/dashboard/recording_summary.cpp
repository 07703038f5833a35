/*
 * Builds the entry of a recording from its own record, where up to three sources may state the
 * same thing: the stored summary, the reading of the result screen and the counts from the video.
 * Mostly the summary comes first and the others fill its gaps. What no source states stays empty
 * or gets the name for unknown.
 */
#include "dashboard/recording_summary.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "dashboard/entry_values.hpp"
#include "game/maps.hpp"
#include "game/names.hpp"

namespace quorvine::dashboard {

using records::MatchRecord;
using records::ResultRead;

namespace {

// Unlike the other values, the map comes from the record first and from the summary second.
std::string map_of(const MatchRecord& record, const json::Value& summary) {
    return name_or(game::map_display_names(record.match_map.value_or("")),
                   name_or(summary["map"].as_text().value_or(""), unknown_map));
}

// The result has at least two items, which the test for a draw relies on.
json::Value score_of(const ResultRead& result, const json::Value& summary) {
    return summary["score"].items().size() >= 2 ? summary["score"] : json::Array{result.ally, result.enemy};
}

std::optional<bool> won_of(const ResultRead& result, const json::Value& summary) {
    if (const auto won = summary["won"].as_bool())
        return won;
    // Another outcome, or none, leaves the result open and does not count as a loss.
    if (result.outcome == "win" || result.outcome == "lose")
        return result.outcome == "win";
    return std::nullopt;
}

/// The summary holds over the result screen, and that over the kills and deaths counted in the video.
json::Array kda_of(const MatchRecord& record, const ResultRead& result, const json::Value& summary) {
    constexpr std::array<std::string_view, 3> keys = {"kills", "deaths", "assists"};
    json::Array kda(keys.size());
    if (record.stats) {
        kda[0] = record.stats->kills;
        kda[1] = record.stats->deaths;
    }
    const std::string text = result.kda.value_or("");
    const auto parts = split(text, "/");
    // Each figure is settled alone. Video counts of 14 and 9, a screen text of "15/9/4" and a
    // summary that states only 5 assists give 15, 9 and 5. A text without exactly three parts is
    // ignored whole, while one unreadable part leaves just its own figure as it was.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (const json::Value* stated = summary.find(keys[i]))
            kda[i] = *stated;
        else if (parts.size() == keys.size() && is_all_digits(parts[i]))
            if (const auto shown = parse_integer<std::uint32_t>(parts[i]))
                kda[i] = *shown;
    }
    return kda;
}

} // namespace

MatchEntry recording_summary(const RecordingView& view) {
    const MatchRecord& record = *view.record;
    const json::Value summary = record.api_summary.value_or(json::Value());
    const ResultRead result = record.result.value_or(ResultRead{});
    MatchEntry entry{
        .id = std::string(view.recording_id),
        .full_date = normalize_date(record.record_started_at.value_or("")),
        .length_sec = record.duration_sec,
        .map = map_of(record, summary),
        .agent = name_or(summary["agent"].as_text().value_or(""), unknown_name),
        .mode = name_or(game::queue_display_name(record.queue_id.value_or("")), unknown_name),
        .won = won_of(result, summary),
        .score = score_of(result, summary),
        .kda = kda_of(record, result, summary),
        .acs = summary["acs"],
        .adr = summary["adr"],
        .shots = summary["shots"],
        .weapons = summary["weapons"].as_array() ? summary["weapons"] : json::Array(),
        .summary_match_id = record.match_id == "" ? std::nullopt : record.match_id,
    };
    const auto score = entry.score.items();
    // Two scores that are no numbers would compare equal, so the first must be present. 12 to 12
    // is a draw, but two unread scores are not.
    entry.draw = score[0].as_double() && score[0].as_double() == score[1].as_double();
    if (const auto rate = summary["headshot_rate"].as_double())
        entry.headshot_percent = round_half_even(100 * *rate);
    return entry;
}

} // namespace quorvine::dashboard
