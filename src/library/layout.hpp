#pragma once

#include "library/library.hpp"

// Where everything lies in the library. Nothing here touches the disk.
namespace quorvine::library {

Path matches_dir(const Library& library);
Path clips_dir(const Library& library);
Path thumbs_dir(const Library& library);
Path highlight_thumbs_dir(const Library& library);
Path montages_dir(const Library& library);
Path hidden_rounds_dir(const Library& library);

Path match_record_path(const Library& library, std::string_view id);
Path thumbnail_path(const Library& library, std::string_view id);
Path killreel_path(const Library& library, std::string_view id);
/// Holds an empty file, named by its number, for each round whose clip the user has hidden.
Path hidden_round_marker_dir(const Library& library, std::string_view id);
/// How the name of each clip that we cut from the recording begins.
std::string clip_name_prefix(std::string_view id);

/// The 16 hexadecimal digits that name the folder of a user or a game account.
std::string folder_key(std::string_view id);

Path owners_path(const Path& community_dir);
/// The user's folder.
Path account_storage_dir(const Path& community_dir, std::string_view user_id);
Path account_storage_dir(const Library& library, std::string_view user_id);

Path attributions_path(const Path& user_dir);
Path accounts_dir(const Path& user_dir);
Path account_data_dir(const Path& user_dir, std::string_view puuid);

inline constexpr std::string_view ui_prefs_name = "ui_prefs.json";
inline constexpr std::string_view match_data_dir_name = "matchdata";
inline constexpr std::string_view tentative_suffix = ".json.tentative";

Path account_ui_prefs_path(const Path& user_dir, std::string_view puuid);
/// The stored matches that no verified recording covers.
Path account_match_list_path(const Path& user_dir, std::string_view puuid);
/// Every stored match that was ever fetched.
Path account_stored_archive_path(const Path& user_dir, std::string_view puuid);
Path account_rank_history_path(const Path& user_dir, std::string_view puuid);
Path match_data_dir(const Path& user_dir, std::string_view puuid);

/// Only a match id that passes may be given to the two functions below.
bool is_safe_match_id(std::string_view match_id);
Path match_data_path(const Path& user_dir, std::string_view puuid, std::string_view match_id);
Path tentative_match_data_path(const Path& user_dir, std::string_view puuid, std::string_view match_id);

/// Whether the text, used as a file name, could name something outside its folder on either system.
bool has_path_syntax(std::string_view name);

} // namespace quorvine::library
