/*
 * Checks minisign signatures against a minisign public key, both passed in as base64 of the whole
 * file. Key and signature go through the same two helpers, which turn bad base64 or a missing line
 * into a missing packet, reported as unreadable. The key keeps its id and curve point as raw
 * bytes. Verification then needs two Ed25519 checks to pass, one over the bytes and one over the
 * trusted comment.
 */
#include "tools/minisign.hpp"

#include "base/digest.hpp"
#include "base/encoding.hpp"
#include "base/text.hpp"
#include "tools/ed25519.hpp"

namespace quorvine::tools {
namespace {

/// minisign itself writes no longer trusted comment.
constexpr std::size_t largest_trusted_comment = 8192;

/// The second line of both kinds of file: two bytes of algorithm, eight of key id, then the body.
struct Packet {
    std::string algorithm;
    std::string key_id;
    std::string body;
};

// The lines are copied, because views into the local decoded string would dangle on return.
std::vector<std::string> lines_of(std::string_view encoded_file) {
    const std::string file = base64_decode(trim(encoded_file)).value_or("");
    const std::vector<std::string_view> lines = split_lines(file);
    return {lines.begin(), lines.end()};
}

// The packet is the second line, itself base64. Undecodable or absent text becomes an empty string
// and fails the size test, which also keeps the cuts below in range: a key needs 10 + 32 = 42
// bytes, a signature 10 + 64 = 74.
std::optional<Packet> read_packet(const std::vector<std::string>& lines, std::size_t body_size) {
    const std::string bytes = base64_decode(lines.size() > 1 ? lines[1] : "").value_or("");
    if (bytes.size() != 10 + body_size)
        return std::nullopt;
    return Packet{bytes.substr(0, 2), bytes.substr(2, 8), bytes.substr(10)};
}

/// "ED" signs a digest of the bytes; the older "Ed" signs the bytes themselves.
bool signs_bytes(const Packet& signature, std::string_view bytes, std::string_view key) {
    // An algorithm other than these two is refused, whatever the signature holds.
    if (signature.algorithm != "ED")
        return signature.algorithm == "Ed" && is_ed25519_signature(signature.body, bytes, key);
    Digest digest(Digest::Algorithm::Blake2b512);
    digest.update(bytes);
    return is_ed25519_signature(signature.body, digest.finish(), key);
}

} // namespace

Result<MinisignKey> MinisignKey::read(std::string_view encoded_file) {
    const std::optional<Packet> key = read_packet(lines_of(encoded_file), ed25519_key_size);
    if (!key || key->algorithm != "Ed" || !is_ed25519_public_key(key->body))
        return fail("更新の公開鍵を読めません");
    return MinisignKey(key->key_id, key->body);
}

Result<void> MinisignKey::verify(std::string_view bytes, std::string_view encoded_signature) const {
    const std::vector<std::string> lines = lines_of(encoded_signature);
    const std::optional<Packet> signature = read_packet(lines, ed25519_signature_size);
    const auto comment = lines.size() >= 4 ? strip_prefix(lines[2], "trusted comment: ") : std::nullopt;
    if (!signature || !comment)
        return fail("署名を読めません");
    if (signature->key_id != id_)
        return fail("別の鍵で署名されています");
    if (comment->size() > largest_trusted_comment)
        return fail("署名の信頼済みコメントが長すぎます");

    // This second signature covers the 64 signature bytes followed by the comment's text, so a
    // comment cannot be carried over from another signature. Index 3 exists, since a comment was
    // accepted only with at least four lines.
    const std::string comment_signature = base64_decode(lines[3]).value_or("");
    if (!signs_bytes(*signature, bytes, point_) ||
        !is_ed25519_signature(comment_signature, signature->body + std::string(*comment), point_))
        return fail("署名が内容と一致しません");
    return {};
}

Result<void> verify_minisign(std::string_view bytes, std::string_view public_key,
                             std::string_view signature) {
    const MinisignKey key = TRY(MinisignKey::read(public_key));
    return key.verify(bytes, signature);
}

} // namespace quorvine::tools
