/*
 * Checks signature and public-key verification against fixed byte strings, so nothing is signed
 * while the tests run. The hex constants are turned into raw bytes once, and genuine triples of
 * signature, message and key are then varied in one part at a time to show that the verdict turns
 * to false. A second test feeds 32-byte encodings that name no usable point, and a key that is too
 * short, to both the key check and the signature check.
 */
#include "base/encoding.hpp"
#include "support/testing.hpp"
#include "tools/ed25519.hpp"

namespace quorvine::tools {
namespace {

// Takes two digits a step, so "3d40" gives the bytes 0x3d and 0x40; a lone last digit would be
// dropped silently.
std::string bytes_of(std::string_view hex) {
    std::string bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
    return bytes;
}

/// Past the 64 KiB that one S-expression atom holds.
std::string long_message() {
    std::string bytes(70'000, '\0');
    // The term at / 251 keeps the pattern from repeating every 256 bytes: place 0 gives 0, while
    // place 256 gives 33536 + 1, which is 1 after the mask.
    for (std::size_t at = 0; at < bytes.size(); ++at)
        bytes[at] = static_cast<char>((at * 131 + at / 251) & 0xff);
    return bytes;
}

// The first two from RFC 8032; the third signed over `long_message()` by minisign in its legacy form.
const std::string rfc_key = bytes_of("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
const std::string rfc_signature =
    bytes_of("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
             "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
const std::string one_byte_key = bytes_of("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
const std::string one_byte_signature =
    bytes_of("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
             "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
const std::string long_key = bytes_of("82241435d19a5acfc3c3ca246f31f75beacedc561de50f727e246431a5ede7b1");
const std::string long_signature =
    bytes_of("88ec909cd7876f3778d8bf8892510a8ed029d52bab91a8a457f610e736b81bad"
             "8151883e332eec8151d799c187df4c30e71ca8d8ed8ae8ca39d4ecac0777db08");

// Turns the lowest bit of one byte in its own copy, so the shared constants stay as they are; the
// place must lie inside the string.
std::string flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    return bytes;
}

TEST(Ed25519, HoldsOnlyForTheSignedMessageUnderItsKey) {
    // The same s with the group's order added: the same verdict under the curve, but a second spelling.
    const std::string s_plus_order =
        long_signature.substr(0, 32) +
        bytes_of("6e257e9b4d91fed92774916466d92b45e71ca8d8ed8ae8ca39d4ecac0777db18");
    // A signature is 64 bytes, 32 for the point R and then 32 for s, so a flip at 0 damages R and
    // a flip at 40 damages s.
    const struct {
        std::string signature;
        std::string message;
        std::string key;
        bool holds;
    } cases[] = {
        {rfc_signature, "", rfc_key, true},
        {one_byte_signature, "\x72", one_byte_key, true},
        {long_signature, long_message(), long_key, true},
        {long_signature, flipped(long_message(), 69'999), long_key, false},
        {long_signature, long_message() + '\0', long_key, false},
        {flipped(long_signature, 0), long_message(), long_key, false},
        {flipped(long_signature, 40), long_message(), long_key, false},
        {s_plus_order, long_message(), long_key, false},
        {long_signature.substr(0, 63), long_message(), long_key, false},
        {rfc_signature, "", one_byte_key, false},
        {one_byte_signature, "\x73", one_byte_key, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(is_ed25519_signature(row.signature, row.message, row.key), row.holds)
            << row.message.size() << " bytes under " << to_hex(row.key);
}

TEST(Ed25519, AKeyMustBeAPointOfTheCurve) {
    // A key is the y coordinate with its lowest byte first, so 02 followed by 31 zero bytes is y =
    // 2.
    const std::string y_of_two = "\x02" + std::string(31, '\0');
    const std::string cases[] = {
        y_of_two,
        // y = p, which is 0 written the long way
        bytes_of("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
        // y = 1 gives x = 0, which has no odd root
        "\x01" + std::string(30, '\0') + "\x80",
        rfc_key.substr(1),
    };
    // Verification must refuse these keys by itself as well, since a caller may not have asked the
    // key check first.
    for (const std::string& key : cases) {
        EXPECT_FALSE(is_ed25519_public_key(key));
        EXPECT_FALSE(is_ed25519_signature(rfc_signature, "", key));
    }
    EXPECT_TRUE(is_ed25519_public_key(rfc_key));
    // The same y = 1 as in the refused case, but with the sign bit clear, which is the one valid
    // spelling of x = 0.
    EXPECT_TRUE(is_ed25519_public_key("\x01" + std::string(31, '\0')));
}

} // namespace
} // namespace quorvine::tools
