#pragma once

#include "base/guarded.hpp"
#include "https/linux/server.hpp"

#include <map>

namespace quorvine::standin {

enum class SignatureForm {
    /// minisign's default: the signature covers a digest of the package.
    Prehashed,
    /// The older form, whose signature covers the package itself.
    Legacy,
};

/// The host of updates and tools, over TLS on 127.0.0.1. It signs with the minisign program, as a
/// release does, and with a key that it makes at its start.
class DownloadHost {
public:
    /// Keeps its certificate and keys in `folder`.
    static Result<std::unique_ptr<DownloadHost>> start(const Path& folder);

    std::string url() const { return server_->url(); }
    std::string manifest_url() const { return url() + "/update/latest.json"; }
    Path ca_file() const { return folder_ / "download-host.pem"; }
    /// In the form that a build is given.
    const std::string& public_key() const { return public_key_; }

    void serve(const std::string& path, Response response) {
        (*responses_.lock())[path] = std::move(response);
    }

    /// In the form that a manifest has.
    Result<std::string> sign(std::string_view package, SignatureForm form = SignatureForm::Prehashed) const;
    /// A signature file in minisign's layout with this key's id, which is public, and made-up signatures.
    /// `algorithm` is "ED" for the prehashed form and "Ed" for the legacy one.
    std::string forge(std::string_view algorithm, std::string_view trusted_comment = "timestamp:0") const;
    /// Serves the package at "/update/package" and a manifest that offers it for this platform.
    void publish(const std::string& version, const std::string& package, const std::string& signature);

private:
    explicit DownloadHost(Path folder) : folder_(std::move(folder)) {}

    Response answer(const Request& request) const;

    Path folder_;
    std::string public_key_;
    Guarded<std::map<std::string, Response>> responses_;
    std::optional<HttpsServer> server_;
};

} // namespace quorvine::standin
