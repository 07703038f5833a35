// The stand-in community service as a program, with one user who has a history of matches. Its options and
// switches are described in docs/community-api.md.

#include "base/log.hpp"
#include "base/numbers.hpp"
#include "community/samples.hpp"
#include "community/service.hpp"
#include "https/linux/server.hpp"
#include "platform/process.hpp"
#include "json/json.hpp"

#include <thread>

namespace quorvine::standin {
namespace {

struct Options {
    ServerOptions server;
    std::size_t matches = 60;
    bool approve = false;
};

// `T` comes from the field passed in, so the text is parsed as that field's own type. On failure
// the field keeps its value.
template <class T>
Result<void> read_number(std::string_view text, T& number) {
    const std::optional<T> parsed = parse_integer<T>(text);
    if (!parsed)
        return fail(fmt::format("not a number: {}", text));
    number = *parsed;
    return {};
}

Result<Options> parse_options(const std::vector<std::string>& arguments) {
    const auto usage = fail("usage: community_service --ca-file FILE [--port N] [--matches N] [--approve]");
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Every option but this one takes a value, and the `++i` below steps onto it: in
        // "--matches 5 --approve", `i` goes from 0 to 1 for the number, then to 2. A name with
        // nothing after it gets the usage text.
        if (name == "--approve")
            options.approve = true;
        else if (++i == arguments.size())
            return usage;
        else if (name == "--ca-file")
            options.server.ca_file = to_path(arguments[i]);
        else if (name == "--port")
            TRY(read_number(arguments[i], options.server.port));
        else if (name == "--matches")
            TRY(read_number(arguments[i], options.matches));
        else
            return usage;
    }
    if (options.server.ca_file.empty())
        return usage;
    return options;
}

// `TRY` returns the error before the service is touched, so a body that does not parse changes
// nothing.
Result<void> throw_switch(CommunityService& service, const Request& request) {
    if (request.path == "/standin/fault") {
        service.add_fault(TRY(json::parse<Fault>(request.body)));
    } else if (request.path == "/standin/match") {
        const Match match = TRY(json::parse<Match>(request.body));
        if (!match.is_consistent())
            return fail("a round names a player that the match does not have");
        service.add_match(match);
    } else if (request.path == "/standin/clear-faults") {
        service.clear_faults();
    } else if (request.path == "/standin/revoke-sessions") {
        service.revoke_sessions();
    } else if (request.path == "/standin/delete-user") {
        // `serve` sets no id on its user, so a default `User` has the same one.
        service.delete_user(User().id);
    } else {
        return fail("no such switch");
    }
    return {};
}

// Only a POST below /standin/ throws a switch; a GET of the same path goes to the service like
// other requests. Success answers 204, a refusal 400 with the reason as its body.
Response answer(CommunityService& service, const Request& request) {
    if (request.method != "POST" || !request.path.starts_with("/standin/"))
        return service.handler()(request);
    const Result<void> thrown = throw_switch(service, request);
    return thrown ? Response{204} : Response{.status = 400, .body = thrown.error().message};
}

// Returns only with an error, since its last loop never ends; `main` therefore reads `error()`
// without a check.
Result<void> serve(const std::vector<std::string>& arguments) {
    const Options options = TRY(parse_options(arguments));
    const User user{.riot_ids = {sample_player()}, .is_admin = true};
    // Declared before the server, and so destroyed after it, because the handler holds a reference
    // to this object.
    CommunityService service;
    service.add_user(user);
    for (const Match& match :
         sample_history(sample_player(), options.matches, platform::utc_now().unix_seconds))
        service.add_match(match);
    if (options.approve)
        service.approve_sign_ins_as(user.id);

    const HttpsServer server =
        TRY(HttpsServer::start(std::bind_front(answer, std::ref(service)), options.server));
    std::puts(server.url().c_str());
    // Output to a pipe is buffered, and the loop below never lets the program exit and flush it,
    // so a reader waiting for the URL would get nothing.
    std::fflush(stdout);
    while (true)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace
} // namespace quorvine::standin

int main(int argc, char** argv) {
    using namespace quorvine;
    log_line("{}", standin::serve(platform::start_process(argc, argv)).error());
    return 1;
}
