/*
 * Runs an HTTPS host that answers from a table of prepared responses and signs packages by running
 * the minisign program in the host's folder. DownloadHost::start makes the key pair first and then
 * the server, whose handler looks up the request's path in the table. Real and made-up signatures
 * both come out as base64 text, which publish puts into the manifest beside the package's URL.
 */
#include "download_host/download_host.hpp"

#include "base/encoding.hpp"
#include "platform/files.hpp"
#include "platform/run.hpp"
#include "platform/self_update.hpp"
#include "json/json.hpp"

namespace quorvine::standin {
namespace {

/// Gives the file that minisign has written, in base64.
Result<std::string> run_minisign(const Path& folder, std::vector<std::string> arguments,
                                 std::string_view written) {
    const platform::RunOutcome outcome =
        TRY(platform::run_command({"minisign", std::move(arguments), folder}));
    if (!outcome.succeeded())
        return fail("minisign failed: " + outcome.errors);
    return base64_encode(TRY(platform::read_file(folder / written)));
}

} // namespace

Result<std::unique_ptr<DownloadHost>> DownloadHost::start(const Path& folder) {
    TRY(platform::create_folders(folder));
    std::unique_ptr<DownloadHost> host(new DownloadHost(folder));
    // -W makes a key without a password, so neither this run nor a later signature stops at a
    // prompt. minisign does not replace an existing key unless told to, so the folder must not
    // hold one yet.
    host->public_key_ =
        TRY(run_minisign(folder, {"-G", "-W", "-p", "update.pub", "-s", "update.key"}, "update.pub"));
    // The handler keeps a bare pointer to the host, which stays good because the host lives on the
    // heap and only its unique_ptr moves. server_ is the last member and so is destroyed first,
    // before the responses that the handler reads.
    const Handler handler = [self = host.get()](const Request& request) { return self->answer(request); };
    HttpsServer server = TRY(HttpsServer::start(handler, {.ca_file = host->ca_file()}));
    host->server_.emplace(std::move(server));
    return host;
}

Result<std::string> DownloadHost::sign(std::string_view package, SignatureForm form) const {
    // Each call reuses the names "package" and "package.minisig", so two calls on one host must
    // not overlap.
    TRY(platform::write_file(folder_ / "package", package));
    std::vector<std::string> arguments{"-S", "-s", "update.key", "-m", "package"};
    if (form == SignatureForm::Legacy)
        arguments.emplace_back("-l");
    return run_minisign(folder_, std::move(arguments), "package.minisig");
}

std::string DownloadHost::forge(std::string_view algorithm, std::string_view trusted_comment) const {
    const std::string key_file = base64_decode(public_key_).value_or("");
    // The second line of the key file is 56 base64 characters, which decode to 42 bytes: 2 for the
    // algorithm, 8 for the key's id and 32 for the key. The id is therefore the 8 bytes from
    // offset 2.
    const std::string key_id =
        base64_decode(key_file.substr(key_file.find('\n') + 1, 56)).value_or("").substr(2, 8);
    const std::string made_up(64, '\x5a');
    return base64_encode(fmt::format("untrusted comment: made up\n{}\ntrusted comment: {}\n{}\n",
                                     base64_encode(std::string(algorithm) + key_id + made_up),
                                     trusted_comment, base64_encode(made_up)));
}

void DownloadHost::publish(const std::string& version, const std::string& package,
                           const std::string& signature) {
    const json::Object entry{{"url", url() + "/update/package"}, {"signature", signature}};
    const json::Object platforms{{std::string(platform::update_platform), entry}};
    const json::Object manifest{
        {"version", version}, {"notes", "不具合を修正しました。"}, {"platforms", platforms}};
    // The package goes up before the manifest, so a client that reads the new manifest finds its
    // package already there.
    serve("/update/package", {.body = package});
    serve("/update/latest.json", {.body = json::to_compact(manifest)});
}

Response DownloadHost::answer(const Request& request) const {
    // The lock is held until the response has been copied out, since serve may replace the entry
    // from another thread.
    const auto responses = responses_.lock();
    const auto found = responses->find(request.path);
    return found == responses->end() ? Response{.status = 404} : found->second;
}

} // namespace quorvine::standin
