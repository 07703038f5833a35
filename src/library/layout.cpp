/*
 * Puts together the paths of the library's files and folders, and tests names that are to become
 * part of a path. Nothing here touches the disk, so a returned path need not exist. Recordings'
 * files lie under the library's root and carry the recording id in their names. Account data lies
 * under a user's folder, with each account in a subfolder named by a hash of its id. Most
 * functions build on the one for the enclosing folder, so a change to a folder's name moves
 * everything beneath it.
 */
#include "library/layout.hpp"

#include "base/digest.hpp"
#include "base/text.hpp"
#include "dashboard/media_files.hpp"

namespace quorvine::library {

using namespace std::string_view_literals;

Path matches_dir(const Library& library) {
    return library.root / "matches";
}

Path clips_dir(const Library& library) {
    return library.root / "clips";
}

Path thumbs_dir(const Library& library) {
    return library.root / "thumbs";
}

Path highlight_thumbs_dir(const Library& library) {
    return thumbs_dir(library) / "highlights";
}

Path montages_dir(const Library& library) {
    return library.root / "montages";
}

Path hidden_rounds_dir(const Library& library) {
    return library.root / "hidden_round_clips";
}

Path match_record_path(const Library& library, std::string_view id) {
    // The ending is added to the text and not set as an extension, so an id that contains a dot
    // keeps all its parts.
    return matches_dir(library) / to_path(std::string(id) + ".json");
}

Path thumbnail_path(const Library& library, std::string_view id) {
    return dashboard::thumbnail_file(thumbs_dir(library), id);
}

Path killreel_path(const Library& library, std::string_view id) {
    return dashboard::killreel_file(montages_dir(library), id);
}

Path hidden_round_marker_dir(const Library& library, std::string_view id) {
    return hidden_rounds_dir(library) / to_path(id);
}

std::string clip_name_prefix(std::string_view id) {
    return std::string(id) + "_clip_";
}

std::string folder_key(std::string_view id) {
    // The first 16 hex digits of the hash fit any file system, whatever characters the id has. The
    // same id always gives the same folder, so another length or hash would lose touch with
    // existing data.
    return sha256_hex(id).substr(0, 16);
}

Path owners_path(const Path& community_dir) {
    return community_dir / "owners.json";
}

Path account_storage_dir(const Path& community_dir, std::string_view user_id) {
    return community_dir / folder_key(user_id);
}

Path account_storage_dir(const Library& library, std::string_view user_id) {
    return account_storage_dir(library.community_dir, user_id);
}

Path attributions_path(const Path& user_dir) {
    return user_dir / "attributions.json";
}

Path accounts_dir(const Path& user_dir) {
    return user_dir / "accounts";
}

Path account_data_dir(const Path& user_dir, std::string_view puuid) {
    return accounts_dir(user_dir) / folder_key(puuid);
}

Path account_ui_prefs_path(const Path& user_dir, std::string_view puuid) {
    return account_data_dir(user_dir, puuid) / ui_prefs_name;
}

Path account_match_list_path(const Path& user_dir, std::string_view puuid) {
    return account_data_dir(user_dir, puuid) / "matchlist.json";
}

Path account_stored_archive_path(const Path& user_dir, std::string_view puuid) {
    return account_data_dir(user_dir, puuid) / "stored_archive.json";
}

Path account_rank_history_path(const Path& user_dir, std::string_view puuid) {
    return account_data_dir(user_dir, puuid) / "rank_history.json";
}

Path match_data_dir(const Path& user_dir, std::string_view puuid) {
    return account_data_dir(user_dir, puuid) / match_data_dir_name;
}

bool is_safe_match_id(std::string_view match_id) {
    // Stricter than has_path_syntax, which refuses ".." only as a whole name: "a..b" is refused
    // here, while "a.b" passes.
    return !match_id.empty() && !contains(match_id, "..") && !has_path_syntax(match_id);
}

Path match_data_path(const Path& user_dir, std::string_view puuid, std::string_view match_id) {
    // The id is joined as given; is_safe_match_id is the test to make beforehand.
    return with_suffix(match_data_dir(user_dir, puuid) / to_path(match_id), ".json");
}

Path tentative_match_data_path(const Path& user_dir, std::string_view puuid, std::string_view match_id) {
    return with_suffix(match_data_dir(user_dir, puuid) / to_path(match_id), tentative_suffix);
}

bool has_path_syntax(std::string_view name) {
    // The "sv" suffix keeps the NUL in the set of characters; a plain literal would end before it,
    // and NUL would not be looked for.
    return name == "." || name == ".." || name.find_first_of("/\\:\0"sv) != std::string_view::npos;
}

} // namespace quorvine::library
