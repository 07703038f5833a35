/*
 * Translates names by searching small constant tables for an exact English key. The public
 * functions differ in how they prepare the key and in what they return when no row matches, which
 * is mostly the input itself, so that a new agent or mode still shows up as text. Maps come from
 * the table in maps.cpp through the same search. Ranks need no search, as their names are computed
 * from the tier number.
 */
#include "game/names.hpp"

#include "base/text.hpp"
#include "game/maps.hpp"

#include <fmt/core.h>

#include <algorithm>

namespace quorvine::game {
namespace {

// The members are named like those of Map, because find_in uses them by name on both kinds of row.
struct Name {
    std::string_view english_name;
    std::string_view display_name;
};

constexpr Name agents[] = {
    {"Astra", "アストラ"},
    {"Breach", "ブリーチ"},
    {"Brimstone", "ブリムストーン"},
    {"Chamber", "チェンバー"},
    {"Clove", "クローヴ"},
    {"Cypher", "サイファー"},
    {"Deadlock", "デッドロック"},
    {"Fade", "フェイド"},
    {"Gekko", "ゲッコー"},
    {"Harbor", "ハーバー"},
    {"Hush", "ハッシュ"},
    {"Iso", "アイソ"},
    {"Jett", "ジェット"},
    {"KAY/O", "KAY/O"},
    {"Killjoy", "キルジョイ"},
    {"Miks", "ミクス"},
    {"Neon", "ネオン"},
    {"Omen", "オーメン"},
    {"Phoenix", "フェニックス"},
    {"Raze", "レイズ"},
    {"Reyna", "レイナ"},
    {"Sage", "セージ"},
    {"Skye", "スカイ"},
    {"Sova", "ソーヴァ"},
    {"Tejo", "テホ"},
    {"Veto", "ヴィトー"},
    {"Viper", "ヴァイパー"},
    {"Vyse", "ヴァイス"},
    {"Waylay", "ウェイレイ"},
    {"Yoru", "ヨル"},
};

constexpr Name weapons[] = {
    {"Ares", "アレス"},           {"Bandit", "バンディット"},   {"Bucky", "バッキー"},
    {"Bulldog", "ブルドッグ"},    {"Classic", "クラシック"},    {"Frenzy", "フレンジー"},
    {"Ghost", "ゴースト"},        {"Guardian", "ガーディアン"}, {"Judge", "ジャッジ"},
    {"Marshal", "マーシャル"},    {"Melee", "近接武器"},        {"Odin", "オーディン"},
    {"Operator", "オペレーター"}, {"Outlaw", "アウトロー"},     {"Phantom", "ファントム"},
    {"Sheriff", "シェリフ"},      {"Shorty", "ショーティー"},   {"Spectre", "スペクター"},
    {"Stinger", "スティンガー"},  {"Vandal", "ヴァンダル"},     {"Warden", "ウォーデン"},
};

// Keys must be in lower case: mode_display_name lowercases its texts before the search, so a key
// with a capital would be out of its reach.
constexpr Name modes[] = {
    {"competitive", "コンペティティブ"}, {"unrated", "アンレート"},         {"premier", "プレミア"},
    {"swiftplay", "スイフトプレイ"},     {"spikerush", "スパイクラッシュ"}, {"deathmatch", "デスマッチ"},
    {"hurm", "チームデスマッチ"},        {"onefa", "レプリケーション"},     {"ggteam", "エスカレーション"},
};

// In ascending order, three tiers to a group; rank_tier_name computes the index.
constexpr std::string_view rank_groups[] = {"アイアン", "ブロンズ",     "シルバー",     "ゴールド",
                                            "プラチナ", "ダイヤモンド", "アセンダント", "イモータル"};

template <class Table>
std::optional<std::string_view> find_in(const Table& table, std::string_view key) {
    // The comparison respects letter case, so callers that want to ignore it must lowercase the
    // key first.
    const auto found = std::ranges::find(table, key, [](const auto& row) { return row.english_name; });
    return found == std::end(table) ? std::nullopt : std::optional(found->display_name);
}

// Brings the spaced spellings to the table's keys: "Spike Rush" gives "spikerush" and "Team
// Deathmatch" gives "hurm". Other modes are just lowercased.
std::string mode_key(std::string_view mode) {
    const std::string lower = ascii_lower(mode);
    return lower == "spike rush" ? "spikerush" : lower == "team deathmatch" ? "hurm" : lower;
}

} // namespace

std::string lookup_display_name(NameCategory category, std::optional<std::string_view> key) {
    if (!key)
        return {};
    // Maps are searched by English name here, so an asset path matches no row and is returned
    // unchanged.
    const auto name = category == NameCategory::Agents    ? find_in(agents, *key)
                      : category == NameCategory::Weapons ? find_in(weapons, *key)
                                                          : find_in(maps(), *key);
    return std::string(name.value_or(*key));
}

std::string mode_display_name(std::optional<std::string_view> mode, std::optional<std::string_view> queue) {
    const std::string_view mode_text = mode.value_or("");
    const std::string_view queue_text = queue.value_or("");
    // The mode is tried before the queue, so it wins when both are known. An absent text becomes
    // empty and matches nothing, as no row has an empty key.
    if (const auto name = find_in(modes, mode_key(mode_text)))
        return std::string(*name);
    if (const auto name = find_in(modes, ascii_lower(queue_text)))
        return std::string(*name);
    // The text is returned in its own letter case, not the lowercased one used for the search.
    return std::string(!mode_text.empty() ? mode_text : !queue_text.empty() ? queue_text : "不明");
}

std::string queue_display_name(std::string_view queue) {
    return std::string(find_in(modes, queue).value_or(queue));
}

std::optional<std::string> rank_tier_name(std::optional<std::uint32_t> tier) {
    constexpr std::uint32_t lowest = 3;
    constexpr std::uint32_t highest = 27;
    // This check has to come before the subtraction below, which would wrap for an unsigned tier
    // under 3.
    if (!tier || *tier < lowest || *tier > highest)
        return std::nullopt;
    // The top tier has no divisions and must leave here: (27 - 3) / 3 is 8, one past the last
    // group.
    if (*tier == highest)
        return "レディアント";
    // Tier 14 gives group (14 - 3) / 3 = 3 and division 14 % 3 + 1 = 3, so "ゴールド 3". The remainder
    // needs no subtraction because the lowest tier is a multiple of 3.
    return fmt::format("{} {}", rank_groups[(*tier - lowest) / 3], *tier % 3 + 1);
}

} // namespace quorvine::game
