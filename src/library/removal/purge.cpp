/*
 * Removes a recording's traces from the library step by step: thumbnails, hidden-round markers,
 * the attribution entry in each authority folder, the owner entry and lastly the match record.
 * Removing an attribution entry also releases its match for the accounts that it was verified for,
 * unless another entry still covers them. An error ends the purge at once and leaves the steps
 * already done as they are.
 */
#include "library/removal/purge.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "library/files/guarded_files.hpp"
#include "library/files/json_files.hpp"
#include "library/files/management.hpp"
#include "library/layout.hpp"

#include <algorithm>

namespace quorvine::library {
namespace {

using platform::FileKind;
using records::StoredMatch;

// The name is split at its last underscore, so ids may contain underscores themselves: "a_b_3.jpg"
// belongs to "a_b" and not to "a". The part after it must be a number.
bool is_highlight_thumbnail_of(std::string_view id, std::string_view name) {
    const std::optional<TextPair> parts = split_last(strip_suffix(name, ".jpg").value_or(""), "_");
    return parts && parts->first == id && parse_integer<std::uint32_t>(parts->second);
}

Result<void> remove_hidden_round_markers(const Library& library, std::string_view id) {
    // Such an id names no folder of its own, but the one above.
    if (id.empty() || has_path_syntax(id) || !TRY(ensure_management_dir(hidden_rounds_dir(library))))
        return {};
    const Path folder = hidden_round_marker_dir(library, id);
    const std::vector<Path> markers = TRY(list_plain_entries(folder, FileKind::File));
    // Only plain files are removed. If anything else lies in the folder, it stays, and that does
    // not fail the purge.
    for (const Path& marker : markers)
        TRY(remove_regular_file(marker));
    platform::remove_empty_folder(folder).ignore();
    return {};
}

bool is_verified_for(const json::Value& entry, std::string_view puuid) {
    return entry["accounts"][puuid]["pov"]["status"].as_text() == "verified";
}

std::optional<std::string_view> confirmed_match_of(const json::Value& entry) {
    return entry["match_link"]["confirmed_match_id"].as_text();
}

// Whether another recording still stands for this match and this account. An entry counts only if
// it is confirmed for the match, is not tentative and is verified for the same account.
bool is_still_covered(const json::Object& entries, std::string_view match_id, std::string_view puuid) {
    return std::ranges::any_of(entries, [&](const auto& item) {
        const json::Value& entry = item.second;
        return confirmed_match_of(entry) == match_id && entry["commit_state"].as_text() != "tentative" &&
               is_verified_for(entry, puuid);
    });
}

// Copies the match from the archive of all fetched matches to the list of those without a
// recording. A match that the archive does not hold for this account can't be given back, and the
// list is then left alone.
Result<void> return_to_match_list(const Path& folder, std::string_view puuid, std::string_view match_id) {
    const auto archive = TRY(load_match_list_guarded(account_stored_archive_path(folder, puuid)));
    if (!archive)
        return {};
    const auto stored = std::ranges::find_if(*archive, [&](const StoredMatch& match) {
        return match.match_id == match_id && match.puuid == puuid;
    });
    if (stored == archive->end())
        return {};

    const Path path = account_match_list_path(folder, puuid);
    // A list that does not exist yet starts empty. One that can't be loaded is an error, so it is
    // not replaced by a list with this match alone.
    std::vector<StoredMatch> list = TRY(load_match_list_guarded(path)).value_or(std::vector<StoredMatch>());
    // A repeated purge finds the match already listed and adds no second copy.
    if (std::ranges::find(list, match_id, &StoredMatch::match_id) != list.end())
        return {};
    list.push_back(*stored);
    return write_json_exclusive(path, list);
}

// Handles each account of the removed entry by itself. If the entry names accounts A and B but is
// verified for A only, B is skipped; A is skipped too when a remaining entry covers the match for
// it.
Result<void> release_match_for_accounts(const Path& folder, bool discard_match_data,
                                        const json::Value& removed, const json::Object& remaining) {
    const std::optional<std::string_view> match_id = confirmed_match_of(removed);
    const json::Object* accounts = removed["accounts"].as_object();
    if (!match_id || !accounts)
        return {};
    for (const auto& [puuid, account] : *accounts) {
        if (!is_verified_for(removed, puuid) || is_still_covered(remaining, *match_id, puuid))
            continue;
        // The outer folder is checked before the one inside it. An account for which either check
        // says no is passed over, and the others still get their turn.
        if (!TRY(ensure_management_dir(accounts_dir(folder))) ||
            !TRY(ensure_management_dir(account_data_dir(folder, puuid))))
            continue;
        // The match id becomes part of a file name, so it must pass the check before a path is
        // built from it. An id that fails keeps its data file from being touched, but the match
        // still returns to the list.
        if (discard_match_data && is_safe_match_id(*match_id) &&
            TRY(ensure_management_dir(match_data_dir(folder, puuid))))
            TRY(remove_regular_file(match_data_path(folder, puuid, *match_id)));
        TRY(return_to_match_list(folder, puuid, *match_id));
    }
    return {};
}

Result<void> remove_attribution_entry(const Path& folder, std::string_view id, bool discard_match_data) {
    // The callback gets both the removed entry and those that remain, because coverage must be
    // judged without the recording that is going away.
    return remove_management_key(attributions_path(folder), "entries", id,
                                 [&](const json::Value& removed, const json::Object& remaining) {
                                     return release_match_for_accounts(folder, discard_match_data, removed,
                                                                       remaining);
                                 });
}

} // namespace

Result<PurgeOutcome> purge_recording_references(const Library& library, std::string_view id,
                                                std::span<const Path> authority_dirs, bool discard_match_data,
                                                const MayContinue& may_continue) {
    if (!may_continue())
        return PurgeOutcome::Stopped;
    TRY(remove_regular_file(thumbnail_path(library, id)));

    // Highlight thumbnails of all recordings share one folder, so each name is tested against the
    // id.
    const std::vector<Path> highlights =
        TRY(list_plain_entries(highlight_thumbs_dir(library), FileKind::File));
    for (const Path& highlight : highlights) {
        if (!is_highlight_thumbnail_of(id, file_name_of(highlight)))
            continue;
        if (!may_continue())
            return PurgeOutcome::Stopped;
        TRY(remove_regular_file(highlight));
    }
    TRY(remove_hidden_round_markers(library, id));

    // The question is asked again before each folder, so a stop takes effect between two folders
    // and not within one.
    for (const Path& folder : authority_dirs) {
        if (!may_continue())
            return PurgeOutcome::Stopped;
        TRY(remove_attribution_entry(folder, id, discard_match_data));
    }

    if (!may_continue())
        return PurgeOutcome::Stopped;
    TRY(remove_management_key(owners_path(library.community_dir), "recordings", id));

    if (!may_continue())
        return PurgeOutcome::Stopped;
    // While this record exists, the recording can still be found by its id and purged again after
    // a stop or an error.
    TRY(remove_regular_file(match_record_path(library, id)));
    // The caller's journal goes next, and once it is gone nothing finishes this removal: were the journal's
    // removal on the disk before this one, a power cut would bring the match back into the list without its
    // video. The flush is asked for again by a repeated purge, even once the record is gone.
    return platform::sync_folder(matches_dir(library)) ? PurgeOutcome::Finished
                                                       : PurgeOutcome::FinishedAtRisk;
}

} // namespace quorvine::library
