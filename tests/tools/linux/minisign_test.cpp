/*
 * Signs packages through a local download host and checks that verify_minisign accepts the genuine
 * signatures and refuses changed ones with the expected reason. Signatures and keys travel as
 * base64 text of a whole minisign file, which is why the helper that swaps a trusted comment
 * decodes the text and encodes it again. Both signature forms go through the same steps, from an
 * empty package up to several MiB.
 */
#include "base/encoding.hpp"
#include "download_host/download_host.hpp"
#include "support/testing.hpp"
#include "tools/minisign.hpp"

namespace quorvine::tools {
namespace {

using standin::DownloadHost;
using standin::SignatureForm;
using test::error_of;
using test::must;

constexpr std::size_t mib = 1024 * 1024;

/// Bytes that differ from place to place, so that a signature over the wrong stretch cannot pass.
std::string package_of(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; ++at)
        bytes[at] = static_cast<char>((at * 131 + at / 251) & 0xff);
    return bytes;
}

class MinisignTest : public testing::Test {
protected:
    /// The same signature file with its trusted comment replaced.
    static std::string with_comment(std::string_view signature, std::string_view comment) {
        std::string file = base64_decode(signature).value();
        // The leading line break keeps the search from stopping inside "untrusted comment: " on
        // the first line; 18 is the length of the text searched for, so begin is where the comment
        // itself starts.
        const std::size_t begin = file.find("\ntrusted comment: ") + 18;
        file.replace(begin, file.find('\n', begin) - begin, comment);
        return base64_encode(file);
    }

    // Declared before the host, whose files lie inside it, so that the host is destroyed first.
    test::ScratchFolder folder;
    std::unique_ptr<DownloadHost> host = must(DownloadHost::start(folder / "host"));
};

TEST_F(MinisignTest, BothFormsOfAGenuineSignatureHoldAtAnySize) {
    // Around the 64 KiB that a single S-expression atom can hold, and well past it.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{65535 - 64}, std::size_t{65536}, 3 * mib + 17}) {
        for (const SignatureForm form : {SignatureForm::Prehashed, SignatureForm::Legacy}) {
            SCOPED_TRACE(
                fmt::format("{} bytes, {}", size, form == SignatureForm::Legacy ? "legacy" : "prehashed"));
            const std::string package = package_of(size);
            const std::string signature = must(host->sign(package, form));
            must(verify_minisign(package, host->public_key(), signature));

            // One byte more than was signed; the byte is taken off again below, so that the flip
            // is then the only change.
            std::string changed = package + '\0';
            EXPECT_EQ(error_of(verify_minisign(changed, host->public_key(), signature)),
                      "署名が内容と一致しません");
            changed.pop_back();
            // An empty package has no byte to flip; at 65536 bytes the flip hits place 32768.
            if (size > 0) {
                changed[size / 2] ^= 1;
                EXPECT_EQ(error_of(verify_minisign(changed, host->public_key(), signature)),
                          "署名が内容と一致しません");
            }
            // The package is untouched here, so the refusal can only come from the trusted
            // comment, which minisign signs as well.
            EXPECT_EQ(error_of(verify_minisign(package, host->public_key(),
                                               with_comment(signature, "timestamp:0"))),
                      "署名が内容と一致しません");
        }
    }
}

TEST_F(MinisignTest, AForgedSignatureIsRefusedWhateverItsSize) {
    const std::string package = package_of(5 * mib);
    const std::string long_comment(70'000, 'c');
    const std::string legacy = must(host->sign(package, SignatureForm::Legacy));
    // An overlong comment must be reported as such even where the signature over the package is
    // genuine, as in the case built from the legacy signature. The unknown algorithm "Ex" gets the
    // same answer as a signature that does not fit.
    const std::tuple<std::string, std::string> cases[] = {
        {host->forge("Ed"), "署名が内容と一致しません"},
        {host->forge("ED"), "署名が内容と一致しません"},
        {host->forge("Ed", long_comment), "署名の信頼済みコメントが長すぎます"},
        {host->forge("ED", long_comment), "署名の信頼済みコメントが長すぎます"},
        {with_comment(legacy, long_comment), "署名の信頼済みコメントが長すぎます"},
        {host->forge("Ex"), "署名が内容と一致しません"},
    };
    for (const auto& [signature, reason] : cases)
        EXPECT_EQ(error_of(verify_minisign(package, host->public_key(), signature)), reason);
}

} // namespace
} // namespace quorvine::tools
