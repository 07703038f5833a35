/*
 * Pins down the exact text that JSON values are written as and the exact message that each bad
 * text is refused with. Tables of input and expected output drive the tests: a text is parsed,
 * then either written back with to_compact and compared whole, or its failure is taken with
 * error_of and compared by its start. The later tests parse straight into maps and strings, where
 * a value of the wrong kind is one more way to fail.
 */
#include "base/text.hpp"
#include "support/testing.hpp"
#include "json/json.hpp"

namespace quorvine::json {
namespace {

using test::error_of;
using test::must;
using testing::StartsWith;

TEST(JsonText, WritesBothStyles) {
    // The keys go in as b, a and must come out as a, b. The empty array and object stay on one
    // line even in the pretty form.
    const Value value = Object{{"b", Object{}}, {"a", Array{1, Array{}, Object{{"k", nullptr}}}}};
    EXPECT_EQ(to_compact(value), R"({"a":[1,[],{"k":null}],"b":{}})");
    EXPECT_EQ(to_pretty(value),
              "{\n  \"a\": [\n    1,\n    [],\n    {\n      \"k\": null\n    }\n  ],\n  \"b\": {}\n}");
}

TEST(JsonText, NumbersAndTextsComeBackInTheirOneForm) {
    // Doubles keep a fraction or an exponent, so they never read back as integers. Plain digits
    // reach up to 1e15 and down to 0.00001, and beyond that the exponent form starts.
    // 18446744073709551615 is the largest unsigned 64-bit integer, so one more becomes a rounded
    // double. Of two equal keys the last wins: b is 3.
    const TextPair cases[] = {
        {"3.0", "3.0"},
        {"1e2", "100.0"},
        {"-0", "-0.0"},
        {"0.00001", "0.00001"},
        {"0.000001", "1e-6"},
        {"1e15", "1000000000000000.0"},
        {"1e16", "1e+16"},
        {"1.5E+100", "1.5e+100"},
        {"1e-999", "0.0"},
        {"5e-324", "5e-324"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551616", "1.8446744073709552e+19"},
        {"-9223372036854775808", "-9223372036854775808"},
        {R"("\t\"\/\u00e9\u0001\ud83c\udfaf")", R"("\t\"/é\u0001🎯")"},
        {R"( {"b":1, "a":2, "b":3} )", R"({"a":2,"b":3})"},
    };
    for (const auto& [read, written] : cases)
        EXPECT_EQ(to_compact(must(parse(read))), written);
    // JSON has no spelling for infinity.
    EXPECT_EQ(to_compact(std::numeric_limits<double>::infinity()), "null");
    // The byte 0xFF can't occur in UTF-8, so it is replaced and the output stays valid.
    EXPECT_EQ(to_compact(std::string("a\xFF")), "\"a\uFFFD\"");
}

TEST(JsonText, NamesEachSyntaxError) {
    // The length 2 beside "1\0" keeps the NUL in the text; a plain literal would end before it and
    // parse as 1.
    const TextPair cases[] = {
        {" ", "EOF while parsing a value"},
        {"[1", "EOF while parsing a list"},
        {"{\"a\":1", "EOF while parsing an object"},
        {"\"a", "EOF while parsing a string"},
        {"\xEF\xBB\xBF{}", "expected value"},
        {{"1\0", 2}, "trailing characters"},
        {"[1,]", "trailing comma"},
        {"[1 2]", "expected `,` or `]`"},
        {"{\"a\":1]", "expected `,` or `}`"},
        {"{\"a\" 1}", "expected `:`"},
        {"{a:1}", "key must be a string"},
        {"nul!", "expected ident"},
        {"01", "invalid number"},
        {"1.e3", "invalid number"},
        {"1e999", "number out of range"},
        {R"("\x")", "invalid escape"},
        {"\"\n\"", "control character"},
        {"\"\xC0\x80\"", "invalid unicode code point"},
        {R"("\ud800a")", "lone leading surrogate in hex escape"},
        {R"("\u12")", "unexpected end of hex escape"},
    };
    for (const auto& [text, error] : cases)
        EXPECT_THAT(error_of(parse(text)), StartsWith(std::string(error))) << text;
    // The bracket is the third character of its line, so column 2 counts the characters before it.
    EXPECT_EQ(error_of(parse("[\n  1,\n  ]")), "trailing comma at line 3 column 2");
}

TEST(JsonText, LimitsNesting) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // 127 open arrays are the deepest that parse; the 128th is refused.
    EXPECT_TRUE(parse(nested(127)));
    EXPECT_THAT(error_of(parse(nested(128))), StartsWith("recursion limit exceeded"));
}

TEST(JsonValue, AccessorsGiveNothingForWhatIsNotThere) {
    Value value = must(parse(R"({"list": [7, -1, 2.0, 18446744073709551615]})"));
    EXPECT_EQ(value["list"][0].as_double(), 7.0);
    EXPECT_FALSE(value["list"][1].as_u64());
    EXPECT_FALSE(value["list"][2].as_i64());
    EXPECT_FALSE(value["list"][3].as_i64());
    // A missing key, an index into null and a key of null each give null, so a chain needs no
    // checks on the way.
    EXPECT_TRUE(value["none"][4]["deeper"].is_null());
    // The right side is part of the value being replaced, so the list must outlive its parent.
    value = value["list"];
    EXPECT_EQ(value.items().size(), 4u);
}

TEST(JsonText, UntypedFormsTakeOnlyTheirOwnKindOfValue) {
    using Texts = std::map<std::string, std::string>;
    EXPECT_EQ(must(parse<Object>(R"({"x": [1, {"y": null}]})")).at("x"),
              Value(Array{1, Object{{"y", nullptr}}}));
    EXPECT_EQ(must(parse<Texts>(R"({"k": "v", "k": "w"})")), (Texts{{"k", "w"}}));
    // White space after the value, here a CRLF, is not trailing characters.
    EXPECT_EQ(must(parse<std::string>("\"2026-01-02T03:04:05Z\"\r\n")), "2026-01-02T03:04:05Z");
    for (const char* bare : {"7", "\"a\"", "[]", "true", "false", "null"})
        EXPECT_TRUE(parse(bare)) << bare;

    // Null is not taken for an empty string, nor an array for an empty map.
    const std::pair<std::string, std::string> errors[] = {
        {error_of(parse<Object>("[]")), "invalid type: sequence, expected a map"},
        {error_of(parse<Texts>("[]")), "invalid type: sequence, expected a map"},
        {error_of(parse<Texts>(R"({"k": 1})")), "invalid type: integer `1`, expected a string"},
        {error_of(parse<std::string>("\"a\" \"b\"")), "trailing characters"},
        {error_of(parse<std::string>("null")), "invalid type: null, expected a string"},
        {error_of(parse<std::string>("1")), "invalid type: integer `1`, expected a string"},
        {error_of(parse<std::string>("")), "EOF while parsing a value"},
        {error_of(parse<std::string>(" \n ")), "EOF while parsing a value"},
    };
    for (const auto& [found, expected] : errors)
        EXPECT_THAT(found, StartsWith(expected + " at line "));
}

} // namespace
} // namespace quorvine::json
