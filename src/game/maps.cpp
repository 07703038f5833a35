/*
 * Holds a fixed table of maps and answers lookups by walking it from the top, so the first
 * matching row wins. Two lookups compare exactly: one goes from the whole asset path to the
 * display name, the other from the last path segment back to the path. The third takes any name of
 * a row in any letter case and returns one text for comparing. The views handed out point into
 * constants and stay valid for the whole run.
 */
#include "game/maps.hpp"

#include "base/text.hpp"

namespace quorvine::game {
namespace {

// The two range rows share both names, so "Range", "RangeV2" and "The Range" normalize to one
// text, while their segments still lead to two different paths.
constexpr Map all_maps[] = {
    {"/Game/Maps/AbilityDraft/AbilityDraft", "Gauntlet", "ガントレット"},
    {"/Game/Maps/Ascent/Ascent", "Ascent", "アセント"},
    {"/Game/Maps/Bonsai/Bonsai", "Split", "スプリット"},
    {"/Game/Maps/Canyon/Canyon", "Fracture", "フラクチャー"},
    {"/Game/Maps/Duality/Duality", "Bind", "バインド"},
    {"/Game/Maps/Duel/Duel_1/Skirmish_A", "Skirmish A", "スカーミッシュ A"},
    {"/Game/Maps/Duel/Duel_2/Skirmish_B", "Skirmish B", "スカーミッシュ B"},
    {"/Game/Maps/Duel/Duel_3/Skirmish_C", "Skirmish C", "スカーミッシュ C"},
    {"/Game/Maps/Duel/Duel_Heady/Skirmish_E", "Skirmish E", "スカーミッシュ E"},
    {"/Game/Maps/Duel/Duel_Platform/Skirmish_D", "Skirmish D", "スカーミッシュ D"},
    {"/Game/Maps/Foxtrot/Foxtrot", "Breeze", "ブリーズ"},
    {"/Game/Maps/HURM/HURM_Alley/HURM_Alley", "District", "ディストリクト"},
    {"/Game/Maps/HURM/HURM_Bowl/HURM_Bowl", "Kasbah", "カスバ"},
    {"/Game/Maps/HURM/HURM_Helix/HURM_Helix", "Drift", "ドリフト"},
    {"/Game/Maps/HURM/HURM_HighTide/HURM_HighTide", "Glitch", "グリッチ"},
    {"/Game/Maps/HURM/HURM_Yard/HURM_Yard", "Piazza", "ピアッツァ"},
    {"/Game/Maps/Infinity/Infinity", "Abyss", "アビス"},
    {"/Game/Maps/Jam/Jam", "Lotus", "ロータス"},
    {"/Game/Maps/Juliett/Juliett", "Sunset", "サンセット"},
    {"/Game/Maps/NPEV2/NPEV2", "Basic Training", "基本トレーニング"},
    {"/Game/Maps/Pitt/Pitt", "Pearl", "パール"},
    {"/Game/Maps/Plummet/Plummet", "Summit", "サミット"},
    {"/Game/Maps/Port/Port", "Icebox", "アイスボックス"},
    {"/Game/Maps/Poveglia/Range", "The Range", "射撃場"},
    {"/Game/Maps/PovegliaV2/RangeV2", "The Range", "射撃場"},
    {"/Game/Maps/Rook/Rook", "Corrode", "カロード"},
    {"/Game/Maps/Triad/Triad", "Haven", "ヘイヴン"},
};

std::string_view last_segment(std::string_view path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the text comes back whole. A
    // trailing slash gives an empty segment.
    return path.substr(path.rfind('/') + 1);
}

} // namespace

std::span<const Map> maps() {
    return all_maps;
}

std::string_view map_display_names(std::string_view asset_path) {
    for (const Map& map : all_maps)
        if (map.asset_path == asset_path)
            return map.display_name;
    return {};
}

// Letter case counts here, and the other names do not: "Bonsai" is found, "bonsai" and "Split" are
// not.
std::optional<std::string_view> map_short_names(std::string_view short_name) {
    for (const Map& map : all_maps)
        if (last_segment(map.asset_path) == short_name)
            return map.asset_path;
    return std::nullopt;
}

std::string normalize_map_name(std::string_view name) {
    // Cutting to the last segment lets a full path go through the same comparison as a bare name:
    // "/Game/Maps/Bonsai/Bonsai", "bonsai" and "SPLIT" all give "スプリット".
    const std::string_view key = last_segment(trim(name));
    for (const Map& map : all_maps)
        for (const std::string_view known :
             {last_segment(map.asset_path), map.english_name, map.display_name})
            if (eq_ignore_ascii_case(key, known))
                return std::string(map.display_name);
    // An unlisted map still equals itself whether it comes as a path or a name:
    // "/Game/Maps/New/New" and "NEW" both give "new".
    return ascii_lower(key);
}

} // namespace quorvine::game
