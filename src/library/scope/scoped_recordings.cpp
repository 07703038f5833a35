/*
 * Joins what three sources say of an id: the attribution file, the owners file and the match
 * record. The two management files are read once into one object, which then judges ids from
 * memory, and only an id that passes has its record read. The lookup of a single recording finds
 * the scope itself and checks its generation after the reads, while the list works on the scope it
 * is given.
 */
#include "library/scope/scoped_recordings.hpp"

#include "library/accounts/ownership.hpp"
#include "library/layout.hpp"
#include "library/matches/match_records.hpp"
#include "library/matches/mode_filter_state.hpp"
#include "platform/parallel.hpp"
#include "records/attribution_queries.hpp"

namespace quorvine::library {
namespace {

using records::MatchRecord;

/// One reading of the management files.
class VerifiedRecordings {
public:
    VerifiedRecordings(const Library& library, const CurrentScope& scope, InputFingerprint* inputs = nullptr)
        : scope_(scope) {
        // Both files are looked at before they are read. A change that falls between the look and
        // the read then shows up as a difference later, instead of passing for what was read.
        if (inputs) {
            inputs->note_file(attributions_path(scope.user_dir.dir));
            inputs->note_file(owners_path(library.community_dir));
        }
        attributions_ = load_attribution_file(scope.user_dir);
        owners_ = load_owners_file(library.community_dir);
    }

    /// A row without its record.
    std::optional<ScopedRow> find(std::string_view id) const {
        const auto found = attributions_.entries.find(id);
        // A recording without an owner is refused as well, since an empty owner never equals a
        // user id.
        if (found == attributions_.entries.end() || recording_owner(owners_, id) != scope_.user_id)
            return std::nullopt;
        const records::AttributionEntry& entry = found->second;
        const auto offset = records::committed_pov_offset(entry, scope_.puuid(), scope_.user_dir.authority);
        if (!offset)
            return std::nullopt;
        // Reading the match id unchecked relies on a committed offset being given only for an
        // entry with a confirmed match.
        return ScopedRow{.recording_id = std::string(id),
                         .confirmed_match_id = *entry.match_link.confirmed_match_id,
                         .api_offset = *offset};
    }

private:
    // Held by reference, so the scope must outlive this object.
    const CurrentScope& scope_;
    records::AttributionFile attributions_;
    records::OwnersFile owners_;
};

std::optional<ScopedRow> with_record(ScopedRow row, std::optional<MatchRecord> record) {
    if (!record || is_mode_filter_discard(*record))
        return std::nullopt;
    row.record = std::move(*record);
    return row;
}

} // namespace

std::optional<ScopedRecording> load_scope_snapshot(const Library& library, std::string_view id) {
    std::optional<CurrentScope> scope = current_scope_dir(library);
    if (!scope)
        return std::nullopt;
    std::optional<ScopedRow> row = VerifiedRecordings(library, *scope).find(id);
    if (row)
        row = with_record(std::move(*row), find_match_record(library, id));
    if (!row || !is_still_current(library, scope->generation))
        return std::nullopt;
    return ScopedRecording{std::move(*row), std::move(*scope)};
}

std::vector<ScopedRow> scoped_recordings(const Library& library, const CurrentScope& scope,
                                         InputFingerprint* inputs) {
    const VerifiedRecordings verified(library, scope, inputs);
    if (inputs)
        inputs->note_folder(matches_dir(library));
    // The workers share `verified`, which does not change once it is made. They also note into the
    // same `inputs`, which therefore has to take notes from several threads at once.
    return platform::collect_in_parallel(list_match_ids(library), [&](const std::string& id) {
        std::optional<ScopedRow> row = verified.find(id);
        return row ? with_record(std::move(*row), load_visible_match_record(library, id, inputs))
                   : std::nullopt;
    });
}

} // namespace quorvine::library
