#include "library/views/dashboard_view.hpp"

#include "dashboard/dashboard.hpp"
#include "library/accounts/account_data.hpp"
#include "library/layout.hpp"
#include "library/matches/record_facts.hpp"
#include "library/scope/scoped_recordings.hpp"
#include "library/views/hidden_rounds.hpp"
#include "json/json.hpp"

namespace quorvine::library {
namespace {

json::Object dashboard_extras(const Library& library, const ScopedRow& row) {
    const json::Object& stored = row.record.extra;
    json::Object extras;
    if (auto range = record_range(row.record))
        extras["range"] = std::move(*range);
    if (json::member(stored, "game_window_capture").as_bool() == true)
        extras["game_window_capture"] = true;
    if (const auto medal_clips = stored.find("medal_clips"); medal_clips != stored.end())
        extras.insert(*medal_clips);
    if (const std::optional<Path> killreel = imported_killreel_path(row.record))
        extras["imported_killreel"] = to_utf8(*killreel);
    if (const std::vector<std::uint32_t> hidden = hidden_rounds(library, row.recording_id); !hidden.empty())
        extras["hidden_round_clips"] = json::Array(hidden.begin(), hidden.end());
    return extras;
}

/// What a record itself says of its match may be another account's, so only the attribution counts.
std::vector<dashboard::InputRecording> dashboard_record_views(const Library& library,
                                                              std::vector<ScopedRow> rows) {
    std::vector<dashboard::InputRecording> views;
    views.reserve(rows.size());
    for (ScopedRow& row : rows) {
        row.record.extra = dashboard_extras(library, row);
        row.record.match_id = std::move(row.confirmed_match_id);
        row.record.api_offset = row.api_offset;
        row.record.api_summary.reset();
        row.record.api.reset();
        views.push_back({std::move(row.recording_id), std::move(row.record)});
    }
    return views;
}

} // namespace

dashboard::DashboardInput gather_dashboard_input(const Library& library, const CurrentScope& scope) {
    const Path& user_dir = scope.user_dir.dir;
    return {
        .recordings = dashboard_record_views(library, scoped_recordings(library, scope)),
        .match_data = list_account_match_data(user_dir, scope.puuid()),
        .stored_matches = load_match_list(user_dir, scope.puuid()),
        .rank_history = load_rank_history(user_dir, scope.puuid()),
        .media_folders = {thumbs_dir(library), clips_dir(library), montages_dir(library)},
        .puuid = scope.puuid(),
    };
}

std::optional<std::string> dashboard_snapshot(const Library& library,
                                              std::optional<std::uint64_t> generation) {
    return view_of_scope(library, generation, [&](const std::optional<CurrentScope>& scope) {
        if (!scope)
            return json::to_compact(dashboard::empty_dashboard());
        dashboard::Mp4TimingCache probe;
        return json::to_compact(dashboard::build_dashboard(gather_dashboard_input(library, *scope), probe));
    });
}

} // namespace quorvine::library
