/*
 * Gathers everything that an account's dashboard is made of and turns it into JSON text. The
 * visible rows are stripped down to what the dashboard may use and joined with the account's
 * stored match data, match list and rank history, and each source is noted in the fingerprint on
 * the way. That gathering is wrapped in a build which the cache runs only when it has no text to
 * reuse. The scope's generation is checked again afterwards, so a text made for a scope that ended
 * meanwhile is not handed out.
 */
#include "library/views/dashboard_view.hpp"

#include "dashboard/dashboard.hpp"
#include "library/accounts/account_data.hpp"
#include "library/layout.hpp"
#include "library/matches/record_facts.hpp"
#include "library/scope/scoped_recordings.hpp"
#include "library/views/hidden_rounds.hpp"
#include "platform/files.hpp"
#include "json/json.hpp"

namespace quorvine::library {
namespace {

/// Few recordings have such a folder, and the listing of the folders' parent says so for all at once.
std::vector<std::uint32_t> noted_hidden_rounds(const Library& library, std::string_view id,
                                               InputFingerprint* inputs) {
    // The absence of the folder is noted too, so that a first hidden round, which makes the folder
    // appear, is seen as a change. Without a fingerprint the folder is listed directly, and one
    // that cannot be listed gives no rounds.
    if (inputs) {
        const Path folder = hidden_round_marker_dir(library, id);
        if (inputs->note_presence(folder) != platform::FileKind::Directory)
            return {};
        inputs->note_folder(folder);
    }
    return hidden_rounds(library, id);
}

/// Only an absolute path is looked at.
void note_imported_killreel(const json::Object& stored, InputFingerprint* inputs) {
    // A member that is missing or not text becomes an empty path, which is not absolute and so is
    // not noted.
    const Path path = to_path(json::member(stored, "imported_killreel").as_text().value_or(""));
    if (inputs && path.is_absolute())
        inputs->note_presence(path);
}

// Makes a new object with just the members named here, so anything else stored in the record's
// extras does not reach the dashboard. It reads the old extras while it works, and the caller
// replaces them only once it returns.
json::Object dashboard_extras(const Library& library, const ScopedRow& row, InputFingerprint* inputs) {
    const json::Object& stored = row.record.extra;
    note_imported_killreel(stored, inputs);
    json::Object extras;
    if (auto range = record_range(row.record))
        extras["range"] = std::move(*range);
    // Only a stored true counts. A member that is missing, false or of another type leaves the key
    // out.
    if (json::member(stored, "game_window_capture").as_bool() == true)
        extras["game_window_capture"] = true;
    if (const auto medal_clips = stored.find("medal_clips"); medal_clips != stored.end())
        extras.insert(*medal_clips);
    if (const std::optional<Path> killreel = imported_killreel_path(row.record))
        extras["imported_killreel"] = to_utf8(*killreel);
    if (const std::vector<std::uint32_t> hidden = noted_hidden_rounds(library, row.recording_id, inputs);
        !hidden.empty())
        extras["hidden_round_clips"] = json::Array(hidden.begin(), hidden.end());
    return extras;
}

/// What a record itself says of its match may be another account's, so only the attribution counts.
std::vector<dashboard::InputRecording>
dashboard_record_views(const Library& library, std::vector<ScopedRow> rows, InputFingerprint* inputs) {
    std::vector<dashboard::InputRecording> views;
    views.reserve(rows.size());
    for (ScopedRow& row : rows) {
        // This must come first: it reads the recording id and the record's old extras, which the
        // lines below move away or which this assignment overwrites.
        row.record.extra = dashboard_extras(library, row, inputs);
        row.record.match_id = std::move(row.confirmed_match_id);
        row.record.api_offset = row.api_offset;
        // Both are cleared so that the record's own match data cannot stand in when the account
        // has none stored for the confirmed match.
        row.record.api_summary.reset();
        row.record.api.reset();
        views.push_back({std::move(row.recording_id), std::move(row.record)});
    }
    return views;
}

/// The look comes before the reading.
template <class Load>
auto noted(InputFingerprint* inputs, const Path& file, const Load& load) {
    // In the other order, a file that changed between the two steps would be noted in its new
    // state while its old content was used, and the outdated text would pass for current.
    if (inputs)
        inputs->note_file(file);
    return load();
}

} // namespace

// Each member of a braced list is made after the one before it.
dashboard::DashboardInput gather_dashboard_input(const Library& library, const CurrentScope& scope,
                                                 InputFingerprint* inputs) {
    const Path& user_dir = scope.user_dir.dir;
    const std::string& puuid = scope.puuid();
    return {
        .recordings = dashboard_record_views(library, scoped_recordings(library, scope, inputs), inputs),
        .match_data = list_account_match_data(user_dir, puuid, inputs),
        .stored_matches = noted(inputs, account_match_list_path(user_dir, puuid),
                                [&] { return load_match_list(user_dir, puuid); }),
        .rank_history = noted(inputs, account_rank_history_path(user_dir, puuid),
                              [&] { return load_rank_history(user_dir, puuid); }),
        .media_folders = {thumbs_dir(library), clips_dir(library), montages_dir(library)},
        .puuid = scope.puuid(),
    };
}

std::optional<std::shared_ptr<const std::string>>
dashboard_snapshot(const Library& library, std::optional<std::uint64_t> generation, DashboardCache& cache) {
    return view_of_scope(library, generation, [&](const std::optional<CurrentScope>& scope) {
        if (!scope) {
            // Without an account there is nothing to keep, and the empty dashboard is made afresh
            // each time without entering the cache.
            cache.forget();
            return std::make_shared<const std::string>(json::to_compact(dashboard::empty_dashboard()));
        }
        // The build runs inside this call or not at all, so the references it holds to the library
        // and the scope stay valid.
        return cache.answer(*scope, [&](InputFingerprint& inputs, dashboard::MediaProbe& probe) {
            return json::to_compact(
                dashboard::build_dashboard(gather_dashboard_input(library, *scope, &inputs), probe));
        });
    });
}

} // namespace quorvine::library
