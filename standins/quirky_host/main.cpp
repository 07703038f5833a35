// Runs a command while three HTTPS hosts listen, and names their ports and certificates in its
// environment. It is a program of its own because the Windows build, under Wine, has no TLS server.

#include "base/log.hpp"
#include "base/numbers.hpp"
#include "base/scope_exit.hpp"
#include "https/linux/server.hpp"
#include "platform/child.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"

namespace quorvine::standin {
namespace {

// Sends the request back as text, so that a client can check what it really sent. The question
// mark is written even without a query: a GET of /echo gives "GET /echo?" as its first line. An
// empty line parts the headers from the body.
Response echo(const Request& request) {
    std::string text = fmt::format("{} {}?{}\n", request.method, request.path, request.query);
    for (const auto& [name, value] : request.headers)
        text += fmt::format("{}: {}\n", name, value);
    return {201, {{"Retry-After", "30"}}, text + "\n" + request.body};
}

Response answer(const Request& request) {
    if (request.path == "/redirect")
        return {302, {{"Location", "/echo"}}, "moved"};
    // The query is the length of the body: "5" gives "xxxxx", and a query that is no number gives
    // an empty body.
    if (request.path == "/bytes")
        return {.body = std::string(parse_integer<std::size_t>(request.query).value_or(0), 'x')};
    if (request.path == "/dropped")
        return {.delivery = Delivery::Dropped};
    if (request.path == "/silent")
        return {.delivery = Delivery::Silent};
    if (request.path == "/cut-off")
        return {.body = "half of it", .delivery = Delivery::CutOff};
    if (request.path == "/stalled")
        return {.body = "half of it", .delivery = Delivery::Stalled};
    // Takes every path not named above, among them "/echo", where the redirect leads.
    return echo(request);
}

Result<int> run(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return fail("usage: quirky_host COMMAND [ARGUMENT...]");
    const Path folder =
        platform::temporary_folder() / fmt::format("quirky-host-{}", platform::current_process_id());
    TRY(platform::create_folder(folder));
    // Declared before the servers and the child, and so run after both are gone, also when a later
    // step fails.
    const ScopeExit remove([&] { platform::remove_tree(folder).ignore(); });

    platform::Command command{to_path(arguments.front()), {arguments.begin() + 1, arguments.end()}};
    std::vector<HttpsServer> servers;
    // For SOUND the command sees SOUND_HOST_URL and SOUND_HOST_CERTIFICATE. The second holds the
    // text of the certificate file, not its path, and is read only once the server has started.
    for (const auto& [name, host] :
         {std::pair("SOUND", "127.0.0.1"), {"UNKNOWN", "127.0.0.1"}, {"MISNAMED", "other.test"}}) {
        const ServerOptions options{.ca_file = folder / name, .certified_host = host};
        servers.push_back(TRY(HttpsServer::start(answer, options)));
        command.environment[fmt::format("{}_HOST_URL", name)] = servers.back().url();
        command.environment[fmt::format("{}_HOST_CERTIFICATE", name)] =
            TRY(platform::read_file(options.ca_file));
    }
    platform::Child child = TRY(platform::Child::start(command, platform::Child::Output::Inherit));
    // The servers are locals, so they listen until this wait is over. A command without an exit
    // code after an hour counts as 1.
    return child.wait_for(std::chrono::hours(1)).value_or(1);
}

} // namespace
} // namespace quorvine::standin

int main(int argc, char** argv) {
    using namespace quorvine;
    const Result<int> code = standin::run(platform::start_process(argc, argv));
    if (!code)
        log_line("{}", code.error());
    // The command's own exit code is passed on. A failure to set up also gives 1, and only the
    // logged line tells the two apart.
    return code.value_or(1);
}
