#pragma once

#include "library/files/input_fingerprint.hpp"
#include "library/scope/current_scope.hpp"
#include "records/match_record.hpp"

// The one rule for what an account may see: the user owns the recording, a committed attribution shows
// it from the account's point of view, and it is not on its way out of the library.
namespace quorvine::library {

struct ScopedRow {
    std::string recording_id;
    records::MatchRecord record;
    // These two come from the attribution and hold over the record's own.
    std::string confirmed_match_id;
    double api_offset = 0;
};

struct ScopedRecording : ScopedRow {
    CurrentScope scope;
};

/// Nothing unless the current account may see the recording. The id may come from outside. Each call
/// reads the management files whole, so a loop over many recordings takes `scoped_recordings` instead.
std::optional<ScopedRecording> load_scope_snapshot(const Library& library, std::string_view id);

/// In the order of their ids. The caller checks afterwards that the scope is still current. Notes what
/// it reads in `inputs`, when given.
std::vector<ScopedRow> scoped_recordings(const Library& library, const CurrentScope& scope,
                                         InputFingerprint* inputs = nullptr);

} // namespace quorvine::library
