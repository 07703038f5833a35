#include "tools/minisign.hpp"

#include "base/digest.hpp"
#include "base/encoding.hpp"
#include "base/owned.hpp"
#include "base/text.hpp"

#include <gcrypt.h>

#include <utility>

namespace quorvine::tools {
namespace {

constexpr std::size_t key_size = 32;
constexpr std::size_t signature_size = 64;

/// The second line of both kinds of file: two bytes of algorithm, eight of key id, then the body.
struct Packet {
    std::string algorithm;
    std::string key_id;
    std::string body;
};

std::vector<std::string> lines_of(std::string_view encoded_file) {
    const std::string file = base64_decode(trim(encoded_file)).value_or("");
    const std::vector<std::string_view> lines = split_lines(file);
    return {lines.begin(), lines.end()};
}

std::optional<Packet> read_packet(const std::vector<std::string>& lines, std::size_t body_size) {
    const std::string bytes = base64_decode(lines.size() > 1 ? lines[1] : "").value_or("");
    if (bytes.size() != 10 + body_size)
        return std::nullopt;
    return Packet{bytes.substr(0, 2), bytes.substr(2, 8), bytes.substr(10)};
}

template <class... Arguments>
Owned<gcry_sexp, gcry_sexp_release> expression(const char* format, Arguments... arguments) {
    gcry_sexp_t built = nullptr;
    gcry_sexp_build(&built, nullptr, format, arguments...);
    return Owned<gcry_sexp, gcry_sexp_release>(built);
}

bool is_ed25519_signature(std::string_view signature, std::string_view message, std::string_view key) {
    constexpr int half = signature_size / 2;
    if (signature.size() != signature_size || !std::in_range<int>(message.size()))
        return false;
    initialize_gcrypt();
    const auto signed_value =
        expression("(sig-val (eddsa (r %b) (s %b)))", half, signature.data(), half, signature.data() + half);
    const auto data = expression("(data (flags eddsa) (hash-algo sha512) (value %b))",
                                 static_cast<int>(message.size()), message.data());
    const auto public_key = expression("(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                                       static_cast<int>(key.size()), key.data());
    return signed_value && data && public_key &&
           gcry_pk_verify(signed_value.get(), data.get(), public_key.get()) == 0;
}

/// "ED" signs a digest of the bytes; the older "Ed" signs the bytes themselves.
bool signs_bytes(const Packet& signature, std::string_view bytes, const Packet& key) {
    if (signature.algorithm != "ED")
        return signature.algorithm == "Ed" && is_ed25519_signature(signature.body, bytes, key.body);
    Digest digest(Digest::Algorithm::Blake2b512);
    digest.update(bytes);
    return is_ed25519_signature(signature.body, digest.finish(), key.body);
}

} // namespace

Result<void> verify_minisign(std::string_view bytes, std::string_view public_key,
                             std::string_view signature_file) {
    const std::optional<Packet> key = read_packet(lines_of(public_key), key_size);
    if (!key || key->algorithm != "Ed")
        return fail("更新の公開鍵を読めません");

    const std::vector<std::string> lines = lines_of(signature_file);
    const std::optional<Packet> signature = read_packet(lines, signature_size);
    const auto comment = lines.size() >= 4 ? strip_prefix(lines[2], "trusted comment: ") : std::nullopt;
    if (!signature || !comment)
        return fail("署名を読めません");
    if (signature->key_id != key->key_id)
        return fail("別の鍵で署名されています");

    const std::string comment_signature = base64_decode(lines[3]).value_or("");
    if (!signs_bytes(*signature, bytes, *key) ||
        !is_ed25519_signature(comment_signature, signature->body + std::string(*comment), key->body))
        return fail("署名が内容と一致しません");
    return {};
}

} // namespace quorvine::tools
