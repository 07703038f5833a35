/*
 * Declares the checks on UI preferences and their loading and saving for the current account, with
 * failures sorted by kind.
 */
#pragma once

#include "library/backend/library_backend.hpp"
#include "library/library.hpp"
#include "records/ui_prefs.hpp"

namespace quorvine::library {

/// Checks the limits, then drops repeated ids.
Result<records::UiPrefs> validate_ui_prefs(const json::Value& value);

Result<records::UiPrefs, PrefsError> load_scope_prefs(const Library& library);
// Takes the storage-management lock itself, so the caller must not hold it.
Result<void, PrefsError> save_scope_prefs(const Library& library, std::optional<std::uint64_t> generation,
                                          const records::UiPrefs& prefs);

} // namespace quorvine::library
