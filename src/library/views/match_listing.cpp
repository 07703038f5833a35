/*
 * Writes the list of an account's recordings as JSON text. The visible rows are sorted by their
 * start, turned into text in parallel and joined in the sorted order. Each entry combines chosen
 * fields of the record, checks of which files are on disk now, and the account's stored data for
 * the confirmed match, which supplies the summary and shows which clips lie in hidden rounds.
 */
#include "library/views/match_listing.hpp"

#include "analysis/api_summary.hpp"
#include "base/text.hpp"
#include "game/maps.hpp"
#include "game/names.hpp"
#include "library/accounts/account_data.hpp"
#include "library/layout.hpp"
#include "library/matches/record_facts.hpp"
#include "library/scope/scoped_recordings.hpp"
#include "library/views/hidden_rounds.hpp"
#include "platform/files.hpp"
#include "platform/parallel.hpp"
#include "json/json.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

using records::MatchRecord;

// Whether the file is there and whether the clip may be deleted are separate answers, so a clip
// can be deletable with its file already gone. The hidden flag is written only when true, and its
// absence means that the clip is shown.
json::Value clip_entry_json(std::string_view id, const records::Clip& clip, bool hidden) {
    json::Object entry{
        {"t", clip.t},
        {"start", clip.start},
        {"end", clip.end},
        {"kills", clip.kills},
        {"headshots", clip.headshots},
        {"available", platform::is_file(to_path(clip.file))},
        {"deletable", is_own_clip(clip, id)},
    };
    if (hidden)
        entry["hidden"] = true;
    return entry;
}

/// Keeps the list's numbering, by which a clip is deleted.
json::Array clip_entries(const Library& library, const CurrentScope& scope, const ScopedRow& row,
                         const std::optional<records::MatchData>& match) {
    // The caller must have checked that the record has a clip list.
    const std::vector<records::Clip>& cut = *row.record.clips;
    // Kills are what tie a clip to a round. Without match data no clip can be found hidden, so the
    // markers are not read and every clip goes out unmarked.
    const std::vector<std::uint32_t> hidden =
        match && !cut.empty() ? hidden_rounds(library, row.recording_id) : std::vector<std::uint32_t>();
    json::Array clips;
    // A hidden clip is flagged, not left out. Dropping the first of three would move the others up
    // a place, and a number sent back for one would then name its neighbour.
    for (const records::Clip& clip : cut)
        clips.push_back(clip_entry_json(
            row.recording_id, clip,
            !hidden.empty() && is_in_hidden_round(clip, hidden, *match, scope.puuid(), row.api_offset)));
    return clips;
}

/// Named one by one, since a record also holds paths and other users' ids.
void add_record_fields(json::Object& entry, const MatchRecord& record) {
    // A field without a value gets no key at all, rather than a null.
    const auto add = [&](const char* key, const auto& field) {
        if (field)
            entry[key] = json::to_value(*field);
    };
    add("source", record.source);
    add("record_started_at", record.record_started_at);
    add("record_stopped_at", record.record_stopped_at);
    add("duration_sec", record.duration_sec);
    add("match_map", record.match_map);
    add("queue_id", record.queue_id);
    add("events", record.events);
    add("stats", record.stats);
    add("rounds", record.rounds);
    add("buy_phases", record.buy_phases);
    add("round_summary", record.round_summary);
    add("result", record.result);
    add("range", record_range(record));
}

json::Value recording_entry_json(const Library& library, const CurrentScope& scope, const ScopedRow& row) {
    const std::string& id = row.recording_id;
    const MatchRecord& record = row.record;
    // The match id and the offset come from the row, that is from the attribution, not from the
    // record.
    json::Object entry{
        {"id", id},
        {"match_id", row.confirmed_match_id},
        {"api_offset", row.api_offset},
        {"map_name", game::map_display_names(record.match_map.value_or(""))},
        {"mode_name", game::queue_display_name(record.queue_id.value_or(""))},
        {"playable", record.recording_path && platform::is_file(to_path(*record.recording_path))},
        {"has_thumb", platform::is_file(thumbnail_path(library, id))},
        {"has_killreel", platform::is_file(killreel_path(library, id)) || imported_killreel_path(record)},
    };
    add_record_fields(entry, record);
    const auto match = load_match_data(scope.user_dir.dir, scope.puuid(), row.confirmed_match_id);
    // A record without a clip list gets no "clips" member, while one with an empty list gets an
    // empty array.
    if (record.clips)
        entry["clips"] = clip_entries(library, scope, row, match);
    // The summary is made from the player's point of view, so it is left out when the match data
    // does not contain the player.
    if (match && records::find_player(*match, scope.puuid()))
        entry["api_summary"] = analysis::build_api_summary(*match, scope.puuid());
    return entry;
}

// The view points into the row's own text, so it holds only as long as the row stays in place. A
// row without a start gives an empty text, which sorts after all others in descending order.
std::string_view start_text(const ScopedRow& row) {
    return row.record.record_started_at ? *row.record.record_started_at : std::string_view();
}

std::string listing_of(const Library& library, const CurrentScope& scope) {
    std::vector<ScopedRow> rows = scoped_recordings(library, scope);
    // Starts are compared as text, which gives the order of time as long as they share one format.
    // Rows with the same start keep the order of their ids, in which they arrive.
    std::ranges::stable_sort(rows, std::greater(), start_text);
    // Each entry becomes text at once: as values, a large library would fill hundreds of megabytes.
    std::vector<std::string> entries(rows.size());
    // The vector has its full size beforehand and each call writes only the slot of its own index,
    // so the workers need no lock and the sorted order survives whichever finishes first.
    platform::for_each_in_parallel(rows.size(), [&](std::size_t index) {
        entries[index] = json::to_compact(recording_entry_json(library, scope, rows[index]));
    });
    // With no rows this gives "[]", the same as the answer without an account.
    return '[' + join(entries, ",") + ']';
}

} // namespace

std::optional<std::string> matches_listing(const Library& library, std::optional<std::uint64_t> generation) {
    return view_of_scope(library, generation, [&](const std::optional<CurrentScope>& scope) {
        return scope ? listing_of(library, *scope) : "[]";
    });
}

} // namespace quorvine::library
