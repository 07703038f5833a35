/*
 * Answers HTTP requests from state held in memory and lets its owner set up users, matches and
 * faults. A request is recorded, then offered to the faults, and only then routed; the table
 * routes first pass authorize, which turns the bearer token into a Call. Refusals travel as the
 * error side of a Result and end up as ordinary responses in handle. The lock is held for the
 * whole of a request, so the references in a Call stay guarded while a route runs.
 */
#include "base/encoding.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "community/state.hpp"
#include "platform/random.hpp"
#include "json/table.hpp"

#include <algorithm>

namespace quorvine::standin {
namespace {

/// The number that stands for the pattern's "*", 0 for a pattern without one, and nothing for another path.
std::optional<std::uint64_t> match_path(std::string_view pattern, std::string_view path) {
    const auto around = split_first(pattern, "*");
    if (!around)
        return pattern == path ? std::optional<std::uint64_t>(0) : std::nullopt;
    const auto number = strip_suffix(strip_prefix(path, around->first).value_or(""), around->second);
    return parse_integer<std::uint64_t>(number.value_or(""));
}

Checked<Call> authorize(ServiceState& state, const Request& request, std::uint64_t number) {
    const auto token =
        strip_prefix(http::find_header(request.headers, "authorization").value_or(""), "Bearer ");
    const auto session = state.sessions.find(token.value_or(""));
    // A session is already over in the second it expires.
    if (session == state.sessions.end() || session->second.expires_at <= state.now())
        return refuse(401, "unauthorized");
    // Deleted accounts stay in the map, so their sessions still find them here and get a refusal
    // of their own.
    Account& account = state.accounts.at(session->second.user_id);
    if (account.is_deleted)
        return refuse(401, "account_deleted");
    if (request.path.starts_with("/api/admin/") && !account.profile.user.is_admin)
        return refuse(403, "forbidden");
    // Each accepted request renews the full lifetime, unless its query is exactly "touch=0".
    // Refused ones have returned before this.
    if (request.query != "touch=0")
        session->second.expires_at = state.now() + CommunityService::session_lifetime.count();
    // A body that does not parse becomes a null value here, not an error.
    return Call{state,  request,        json::parse(request.body).value_or(json::Value()),
                number, session->first, session->second,
                account};
}

Answer route(ServiceState& state, const Request& request) {
    if (request.method == "GET" && request.path == "/auth/login")
        return show_login_page(state, request);
    if (request.method == "POST" && request.path == "/auth/exchange")
        return exchange_code(state, request);
    for (const std::span<const Route> routes : {account_routes(), match_routes(), admin_routes()}) {
        for (const Route& route : routes) {
            const std::optional<std::uint64_t> number = match_path(route.path, request.path);
            // Tests whether there is a number, not its value: 0 is a match. A known path with the
            // wrong method falls through to the 404.
            if (!number || route.method != request.method)
                continue;
            Call call = TRY(authorize(state, request, *number));
            // Read before the route runs, because `call.session` refers into the map of sessions
            // and would dangle if the route erased its entry.
            const std::string expiry = std::to_string(call.session.expires_at);
            Response response = TRY(route.answer(call));
            response.headers.push_back({"X-Quorvine-Session-Expires-At", expiry});
            return response;
        }
    }
    return refuse(404, "not_found");
}

// The first fault that fits and has uses left answers. With `times` at 2 it answers twice, then
// stays in the list at 0 and is passed over.
std::optional<Response> take_fault(std::vector<Fault>& faults, const Request& request) {
    for (Fault& fault : faults) {
        if (!request.path.starts_with(fault.path) || fault.times == 0U)
            continue;
        // Asks whether there is a limit at all; a limit of 0 was skipped above, so this cannot
        // wrap.
        if (fault.times)
            --*fault.times;
        Response response = refuse(fault.status, fault.code).value();
        // Only the text changes; the status and the JSON content type of the envelope stay.
        response.body = fault.body.value_or(response.body);
        response.delivery = fault.delivery;
        if (fault.retry_after)
            response.headers.push_back({"Retry-After", std::to_string(*fault.retry_after)});
        return response;
    }
    return std::nullopt;
}

} // namespace

JSON_ENUM(Delivery, "whole", "dropped", "silent", "cut_off", "stalled")

JSON_RECORD(Fault, JSON_FIELD(path).or_default(), JSON_FIELD(status).or_default(),
            JSON_FIELD(code).or_default(), JSON_FIELD(retry_after), JSON_FIELD(body),
            JSON_FIELD(delivery).or_default(), JSON_FIELD(times))

tl::unexpected<Response> refuse(std::uint16_t status, std::string_view code) {
    return fail(
        json_response(json::Object{{"error", json::Object{{"code", code}, {"message", code}}}}, status));
}

std::string random_token() {
    return base64url_encode(platform::random_bytes(32).value());
}

// Adds a session beside those the user already has. The caller must hold the lock.
auth::CommunityStoredSession ServiceState::open_session(const std::string& user_id) {
    const std::string token = random_token();
    const Session& session = sessions[token] = {user_id, now() + CommunityService::session_lifetime.count()};
    return {Secret(token), user_id, session.expires_at, now()};
}

auth::RegisteredRiotId ServiceState::register_riot_id(Account& account, const Player& player) {
    // Counted up before use, so the first rid is 1.
    account.profile.riot_ids.push_back({++last_rid, player.puuid, player.name, player.tag, "ap", now()});
    return account.profile.riot_ids.back();
}

CommunityService::CommunityService(platform::WallClock clock)
    : state_(std::make_unique<Guarded<ServiceState>>(ServiceState{.clock = std::move(clock)})) {}

// Defined here, where ServiceState is complete; the header only declares it, and the unique_ptr
// must be able to delete it.
CommunityService::~CommunityService() = default;

Handler CommunityService::handler() {
    return [this](const Request& request) { return handle(request); };
}

auth::ClientConfig CommunityService::in_process_config() {
    return {.base_url = "https://community.test",
            .transport = std::bind_front(exchange_in_process, handler())};
}

Response CommunityService::handle(const Request& request) {
    const auto state = state_->lock();
    // Recorded before the faults are tried, so requests() also lists those that a fault answered.
    state->requests.push_back(request.method + " " + request.path);
    if (std::optional<Response> fault = take_fault(state->faults, request))
        return std::move(*fault);
    Answer answer = route(*state, request);
    return std::move(answer ? *answer : answer.error());
}

void CommunityService::add_user(const User& user) {
    // add_player takes the lock itself, so this loop runs before the method takes its own; nested,
    // they could block each other.
    for (const Player& player : user.riot_ids)
        add_player(player);
    const auto state = state_->lock();
    // Replaces an account of the same id along with its reviews and plans, and its Riot IDs get
    // new rids below.
    Account& account = state->accounts[user.id] = {.joined_at = state->now()};
    account.profile.user = {user.id, user.name, user.email, user.is_admin};
    account.profile.review = {
        .enabled = user.reviews_enabled, .limit = user.review_limit, .remaining = user.review_limit};
    account.profile.age_confirmed = user.age_confirmed;
    for (const Player& player : user.riot_ids)
        state->register_riot_id(account, player);
}

void CommunityService::add_player(const Player& player) {
    // emplace keeps an existing entry, so the first player added under a name and tag stays;
    // add_match, in contrast, overwrites.
    state_->lock()->players.emplace(ascii_lower(player.name + "#" + player.tag), player);
}

void CommunityService::add_match(const Match& match) {
    for (const Player& player : match.players)
        add_player(player);
    state_->lock()->matches[match.id] = match;
}

void CommunityService::approve_sign_ins_as(std::optional<std::string> user_id) {
    state_->lock()->approved_user = std::move(user_id);
}

auth::CommunityStoredSession CommunityService::open_session(const std::string& user_id) {
    return state_->lock()->open_session(user_id);
}

void CommunityService::revoke_sessions() {
    // The accounts stay, so an old token is now refused as "unauthorized" and the user can sign in
    // again.
    state_->lock()->sessions.clear();
}

void CommunityService::delete_user(const std::string& user_id) {
    // at() throws for an id that was never added, here and in set_admin.
    state_->lock()->accounts.at(user_id).is_deleted = true;
}

void CommunityService::set_admin(const std::string& user_id, bool is_admin) {
    // authorize reads this flag on each request, so open sessions feel the change at once.
    state_->lock()->accounts.at(user_id).profile.user.is_admin = is_admin;
}

void CommunityService::add_fault(Fault fault) {
    state_->lock()->faults.push_back(std::move(fault));
}

void CommunityService::clear_faults() {
    state_->lock()->faults.clear();
}

std::vector<std::string> CommunityService::requests() const {
    return state_->lock()->requests;
}

} // namespace quorvine::standin
