#include "base/date_time.hpp"
#include "game/ids.hpp"
#include "game/maps.hpp"
#include "game/names.hpp"
#include "game/seasons.hpp"
#include "support/testing.hpp"

namespace quorvine::game {
namespace {

TEST(Maps, EveryNameOfAMapNormalisesAlike) {
    for (const char* name : {"/Game/Maps/Bonsai/Bonsai", "bonsai", " Split\u3000", "スプリット"})
        EXPECT_EQ(normalize_map_name(name), "スプリット") << name;
    EXPECT_EQ(normalize_map_name("スカーミッシュ a"), "スカーミッシュ A");
    EXPECT_EQ(normalize_map_name("/Game/Maps/New/New Map"), "new map");
    EXPECT_EQ(normalize_map_name("Split/"), "");
}

TEST(Maps, PathLookupsAreExact) {
    EXPECT_EQ(map_display_names("/Game/Maps/PovegliaV2/RangeV2"), "射撃場");
    EXPECT_EQ(map_display_names("/game/maps/ascent/ascent"), "");
    EXPECT_EQ(map_short_names("Skirmish_A"), "/Game/Maps/Duel/Duel_1/Skirmish_A");
    EXPECT_FALSE(map_short_names("Split"));
}

TEST(Names, FallBackOnTheKey) {
    EXPECT_EQ(lookup_display_name(NameCategory::Weapons, "Melee"), "近接武器");
    EXPECT_EQ(lookup_display_name(NameCategory::Maps, "Haven"), "ヘイヴン");
    EXPECT_EQ(lookup_display_name(NameCategory::Agents, "jett"), "jett");
    EXPECT_EQ(lookup_display_name(NameCategory::Agents, std::nullopt), "");

    EXPECT_EQ(mode_display_name("Spike Rush", "unrated"), "スパイクラッシュ");
    EXPECT_EQ(mode_display_name("Standard", "Competitive"), "コンペティティブ");
    EXPECT_EQ(mode_display_name(std::nullopt, "team deathmatch"), "team deathmatch");
    EXPECT_EQ(mode_display_name("", ""), "不明");
}

TEST(Names, RankTiers) {
    EXPECT_FALSE(rank_tier_name(2));
    EXPECT_EQ(rank_tier_name(3), "アイアン 1");
    EXPECT_EQ(rank_tier_name(26), "イモータル 3");
    EXPECT_EQ(rank_tier_name(27), "レディアント");
    EXPECT_FALSE(rank_tier_name(28));
}

TEST(Seasons, FollowEachOtherWithoutAGap) {
    std::string_view end = seasons().front().start;
    for (const Season& season : seasons()) {
        EXPECT_TRUE(is_canonical_uuid(season.id)) << season.name;
        EXPECT_EQ(season.start, std::exchange(end, season.end));
        EXPECT_LT(parse_rfc3339(season.start).value(), parse_rfc3339(season.end).value());
    }
    EXPECT_FALSE(is_canonical_uuid("3F61c772-4560-cd3f-5d3f-a7ab5abda6b3"));
}

} // namespace
} // namespace quorvine::game
