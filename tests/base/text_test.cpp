/*
 * Checks trimming, splitting, UTF-8 and UTF-16 conversion, the encodings and the digests on short
 * inputs with known results.
 */
#include "base/digest.hpp"
#include "base/encoding.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "support/testing.hpp"

namespace quorvine {
namespace {

using testing::ElementsAre;

TEST(Text, TrimsUnicodeWhiteSpaceOnlyAtTheEnds) {
    // The ideographic space and the no-break space count as white space too, while the blank
    // inside the text stays.
    EXPECT_EQ(trim("\u3000 \tキル 集\u00a0\n"), "キル 集");
    EXPECT_EQ(trim("a b"), "a b");
    EXPECT_EQ(trim(" \u3000 "), "");
}

TEST(Text, SplitsKeepEmptyPiecesButLinesDropTheLastEnd) {
    EXPECT_THAT(split(",a,,b", ","), ElementsAre("", "a", "", "b"));
    EXPECT_THAT(split_lines("a\r\n\nb\n"), ElementsAre("a", "", "b"));
    EXPECT_EQ(replace_all("a--b--", "--", "+"), "a+b+");
}

TEST(Utf8, RefusesOverlongFormsSurrogatesAndCutSequences) {
    // In order: two overlong forms, a surrogate, a value above U+10FFFF, a cut sequence and a lone
    // continuation byte.
    for (const char* bytes :
         {"\xC0\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE3\x81", "\x80"})
        EXPECT_FALSE(is_valid_utf8(bytes)) << to_hex(bytes);
    // The two bytes of the cut sequence become one replacement character, and the `z` after them
    // is kept.
    EXPECT_EQ(utf8_lossy("a\xE3\x81z\xFF"), "a\uFFFDz\uFFFD");
}

TEST(Utf8, ConvertsToUtf16AndBack) {
    EXPECT_EQ(utf8_to_utf16("aé録🎯"), u"aé録🎯");
    EXPECT_EQ(utf16_to_utf8(u"aé録🎯"), "aé録🎯");
    // A high surrogate without its partner is replaced, and the next unit survives.
    EXPECT_EQ(utf16_to_utf8(std::u16string{0xD83C, u'a'}), "\uFFFDa");
    // Counts code points, not bytes: these two take five bytes.
    EXPECT_EQ(first_characters("é録🎯", 2), "é録");
}

TEST(Encoding, Base64) {
    for (const auto& [bytes, text] :
         {TextPair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(base64_encode(bytes), text);
        EXPECT_EQ(base64_decode(text), bytes);
    }
    // Standard Base64 would give "+/8="; the URL form swaps both signs and omits the padding.
    EXPECT_EQ(base64url_encode("\xFB\xFF"), "-_8");
    for (const char* text : {"Z", "Zg=a", "Z g=", "===="})
        EXPECT_FALSE(base64_decode(text)) << text;
}

TEST(Encoding, Percent) {
    EXPECT_EQ(percent_encode("a b/録~"), "a%20b%2F%E9%8C%B2~");
    // Malformed or cut escapes stay as they are, and `+` is not turned into a space here.
    EXPECT_EQ(percent_decode("%zz+%2f%41%4"), "%zz+/A%4");
}

TEST(Digest, MatchesThePublishedVectors) {
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Digest digest(Digest::Algorithm::Blake2b512);
    // Feeding "a" and then "bc" must equal hashing "abc" at once.
    digest.update("a");
    digest.update("bc");
    EXPECT_THAT(to_hex(digest.finish()), testing::StartsWith("ba80a53f981c4d0d6a2797b69f12f6e9"));
}

} // namespace
} // namespace quorvine
