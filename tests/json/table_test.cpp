#include "base/text.hpp"
#include "support/testing.hpp"
#include "json/table.hpp"

namespace quorvine {
namespace {

using test::error_of;
using test::must;
using testing::StartsWith;

enum class Side { Attack, Defence };
JSON_ENUM(Side, "attack", "defence")

struct Shot {
    std::uint32_t damage = 0;
    std::optional<std::string> weapon;
    Side side = Side::Defence;
    std::vector<std::array<double, 2>> path;
};
JSON_RECORD(Shot, JSON_FIELD(damage), JSON_FIELD(weapon), JSON_FIELD(side).or_default(),
            JSON_FIELD(path).or_default().omit_empty())

struct Notes {
    std::optional<bool> seen;
    json::Object extra;
};
JSON_RECORD_WITH(Notes, json::keep_undeclared<&Notes::extra>, JSON_FIELD(seen).omit_empty())

struct Idle {};
using Action = std::variant<Idle, Shot>;
JSON_UNION(Action, "kind", "idle", "fired_shot")

template <class T>
void expect_rewritten(std::initializer_list<TextPair> cases) {
    for (const auto& [read, written] : cases)
        EXPECT_EQ(json::to_compact(must(json::parse<T>(read))), written);
}

template <class T>
void expect_errors(std::initializer_list<TextPair> cases) {
    for (const auto& [text, error] : cases)
        EXPECT_THAT(error_of(json::parse<T>(text)), StartsWith(std::string(error) + " at line")) << text;
}

TEST(JsonTable, ReadsObjectAndArrayFormsAndFillsInWhatIsMissing) {
    expect_rewritten<Shot>({
        {R"({"x":[{"y":1e999}],"d\u0061mage":1})", R"({"damage":1,"weapon":null,"side":"defence"})"},
        {R"([1,"a",{"attack":null},[[1,2]]])",
         R"({"damage":1,"weapon":"a","side":"attack","path":[[1.0,2.0]]})"},
        {R"([1,null])", R"({"damage":1,"weapon":null,"side":"defence"})"},
    });
}

TEST(JsonTable, SaysWhatWasExpected) {
    expect_errors<Shot>({
        {"null", "invalid type: null, expected struct Shot"},
        {"{}", "missing field `damage`"},
        {R"({"weapon":null,"weapon":null})", "duplicate field `weapon`"},
        {"[1]", "invalid length 1, expected struct Shot with 4 elements"},
        {R"([1,null,"attack",[],0])", "trailing characters"},
        {"[-1]", "invalid value: integer `-1`, expected u32"},
        {"[4294967296]", "invalid value: integer `4294967296`, expected u32"},
        {"[-0]", "invalid type: floating point `-0.0`, expected u32"},
        {R"(["7"])", R"(invalid type: string "7", expected u32)"},
        {"[1,true]", "invalid type: boolean `true`, expected a string"},
        {R"({"side":"Attack"})", "unknown variant `Attack`, expected `attack` or `defence`"},
        {R"({"path":null})", "invalid type: null, expected a sequence"},
        {R"({"path":[[1]]})", "invalid length 1, expected an array of length 2"},
        {R"({"damage":1,"x":[{"a":1,}]})", "trailing comma"},
    });
}

TEST(JsonTable, SkipsAValueNestedAMillionDeep) {
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    EXPECT_EQ(must(json::parse<Shot>(R"({"x":)" + deep + R"(,"damage":5})")).damage, 5u);
}

TEST(JsonTable, KeepsUndeclaredKeysAfterTheDeclaredOnes) {
    expect_rewritten<Notes>({{R"({"z":1,"a":null,"seen":true,"z":2})", R"({"seen":true,"a":null,"z":2})"}});
    expect_errors<Notes>({{"[true]", "invalid type: sequence, expected struct Notes"}});
}

TEST(JsonTable, FindsAUnionsTagWhereverItStands) {
    constexpr std::string_view shot = R"({"kind":"fired_shot","damage":3,"weapon":null,"side":"defence"})";
    expect_rewritten<Action>({
        {R"({"damage":3,"kind":"fired_shot"})", shot},
        {R"(["fired_shot",3,null])", shot},
        {R"({"kind":"idle","damage":"ignored"})", R"({"kind":"idle"})"},
    });
    expect_errors<Action>({
        {"1", "invalid type: integer `1`, expected internally tagged enum Action"},
        {"[]", "missing field `kind`"},
        {R"({"kind":0})", "invalid type: integer `0`, expected variant identifier"},
        {R"({"kind":"idle","kind":"idle"})", "duplicate field `kind`"},
        {R"(["fired_shot"])", "invalid length 0, expected struct variant Action::FiredShot with 4 elements"},
    });
}

TEST(JsonTable, ConvertsToAndFromUntypedValues) {
    EXPECT_EQ(json::to_compact(json::to_value(Shot{})), R"({"damage":0,"side":"defence","weapon":null})");
    EXPECT_EQ(error_of(json::from_value<Shot>(json::Object{})), "missing field `damage`");
}

} // namespace
} // namespace quorvine
