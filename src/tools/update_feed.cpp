/*
 * Finds out from a signed-release manifest whether a newer version exists, and later brings its
 * package into memory. find_update reads the manifest, compares versions and returns the package's
 * address and signature as an OfferedUpdate, which download_update then takes. Both go through
 * fetch, which allows HTTPS addresses only and caps the reply. Nothing is kept between the two
 * calls, so the caller holds the offer.
 */
#include "tools/update_feed.hpp"

#include "base/text.hpp"
#include "platform/https.hpp"
#include "platform/self_update.hpp"
#include "tools/minisign.hpp"
#include "tools/semantic_version.hpp"
#include "json/table.hpp"

namespace quorvine::tools {
namespace {

constexpr std::size_t largest_manifest_mib = 1;
constexpr std::size_t largest_package_mib = 512;

struct Package {
    std::string url;
    std::string signature;
};
JSON_RECORD(Package, JSON_FIELD(url), JSON_FIELD(signature))

struct Manifest {
    std::string version;
    std::optional<std::string> notes;
    std::map<std::string, Package, std::less<>> platforms;
};
JSON_RECORD(Manifest, JSON_FIELD(version), JSON_FIELD(notes), JSON_FIELD(platforms))

Result<std::string> fetch(const UpdateSource& source, std::string_view address, std::size_t max_mib) {
    const auto url = http::parse_https_url(address);
    if (!url)
        return fail("HTTPS のアドレスではありません");
    platform::HttpsReply reply = TRY(platform::https_exchange(
        {.url = *url, .user_agent = "quorvine", .max_reply_mib = max_mib, .ca_file = source.ca_file}));
    // Even another success status such as 204 is an error, so callers get a body only from a plain
    // 200.
    if (reply.status != 200)
        return fail(fmt::format("HTTP {}", reply.status));
    return std::move(reply.body);
}

} // namespace

Result<std::optional<OfferedUpdate>> find_update(const UpdateSource& source, std::string_view current) {
    // A build whose key cannot be read could never install what it finds.
    TRY(MinisignKey::read(source.public_key));
    const std::string text = TRY(fetch(source, source.endpoint, largest_manifest_mib));
    const Manifest manifest = TRY(json::parse<Manifest>(text).context("更新情報を読めません: "));

    // A tag such as "v1.4.0" is compared and returned as "1.4.0". The view points into `manifest`,
    // so the result copies it into a string.
    const std::string_view version = strip_prefix(manifest.version, "v").value_or(manifest.version);
    const std::optional<SemanticVersion> offered = SemanticVersion::parse(version);
    if (!offered)
        return fail("更新情報の版の番号が正しくありません");
    // Equal versions count as no update. An empty optional orders below a filled one, so if
    // `current` cannot be parsed, every readable version is offered.
    if (offered <= SemanticVersion::parse(current))
        return std::nullopt;

    // Looked up only after the version proved newer, so a manifest that lacks this platform causes
    // no error while there is nothing to install.
    const auto package = manifest.platforms.find(platform::update_platform);
    if (package == manifest.platforms.end())
        return fail(fmt::format("更新情報に {} 向けのファイルがありません", platform::update_platform));
    return OfferedUpdate{std::string(version), manifest.notes, package->second.url,
                         package->second.signature};
}

Result<std::string> download_update(const UpdateSource& source, const OfferedUpdate& update) {
    std::string package = TRY(fetch(source, update.url, largest_package_mib));
    // The signature comes from the manifest but the key from `source`, so a manifest cannot bring
    // its own key. On a mismatch TRY returns the error and the bytes are dropped.
    TRY(verify_minisign(package, source.public_key, update.signature));
    return package;
}

} // namespace quorvine::tools
