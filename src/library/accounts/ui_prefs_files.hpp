#pragma once

#include "base/path.hpp"
#include "records/ui_prefs.hpp"

#include <set>
#include <span>

namespace quorvine::library {

/// A missing file gives the defaults.
Result<records::UiPrefs> load_ui_prefs_file(const Path& path);
Result<void> write_ui_prefs_file(const Path& path, const records::UiPrefs& prefs);

/// Clip ids, which have the form "{recording id}:{label}".
using Favorites = std::set<std::string, std::less<>>;

/// Those of every account. Fails when any of them cannot be read, since a favourite might then be lost.
Result<Favorites> load_all_favorites(std::span<const Path> authority_dirs);

/// Whether the recording itself, or any of its clips, is starred.
bool is_favorite_recording(const Favorites& favorites, std::string_view id);

} // namespace quorvine::library
