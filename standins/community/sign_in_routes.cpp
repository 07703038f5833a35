/*
 * Plays the browser's and the client's halves of a sign-in with a one-time code. show_login_page
 * checks the query, settles on a user and redirects to the client's local port with a code,
 * leaving a Grant in the state; exchange_code later trades that code and its verifier for a
 * session. When no user is settled, the page offers the accounts as links that lead back to
 * itself.
 */
#include "base/digest.hpp"
#include "base/encoding.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "community/state.hpp"

namespace quorvine::standin {
namespace {

std::string escape_html(std::string_view text) {
    // The ampersand goes first; otherwise the "&lt;" made from "<" would turn into "&amp;lt;".
    return replace_all(replace_all(replace_all(text, "&", "&amp;"), "<", "&lt;"), "\"", "&quot;");
}

/// Each choice is a link to this page again, with the choice added to the query.
Response account_chooser(const ServiceState& state, const Request& request) {
    std::string links;
    const auto add_link = [&](const std::string& choice, std::string_view label) {
        // The whole query is carried along, so the port, state and challenge are there again when
        // the choice comes back.
        links += fmt::format(R"(<p><a href="?{}">{}</a></p>)", escape_html(request.query + "&" + choice),
                             escape_html(label));
    };
    for (const auto& [id, account] : state.accounts)
        if (!account.is_deleted)
            add_link("user=" + percent_encode(id), account.profile.user.name);
    add_link("deny=access_denied", "キャンセル");
    return {200,
            {{"Content-Type", "text/html; charset=utf-8"}},
            R"(<!doctype html><html lang="ja"><title>ログイン</title><h1>アカウントを選択</h1>)" + links};
}

} // namespace

Answer show_login_page(ServiceState& state, const Request& request) {
    const auto value = [&](std::string_view name) { return http::query_value(request.query, name); };
    const auto port = parse_integer<std::uint16_t>(value("port").value_or(""));
    // Answered directly and not by a redirect, which could not be built without the port and the
    // state.
    if (!port || !value("state") || !value("code_challenge") || value("code_challenge_method") != "S256")
        return refuse(400, "invalid_request");

    // A user chosen in the query goes before the approved one.
    const std::optional<std::string> user_id = value("user") ? value("user") : state.approved_user;
    std::string outcome;
    // Tested first, so a refusal counts even when a user is approved.
    if (value("deny")) {
        outcome = "error=" + percent_encode(*value("deny"));
    } else if (!user_id) {
        return account_chooser(state, request);
    } else if (!state.accounts.contains(*user_id)) {
        outcome = "error=invite_invalid";
    } else {
        const std::string code = random_token();
        // The challenge is kept with the code, so that exchange_code can demand the verifier it
        // was made from.
        state.grants[code] = {*user_id, *value("code_challenge")};
        outcome = "otc=" + code;
    }
    return Response{302,
                    {{"Location", fmt::format("http://127.0.0.1:{}/callback?state={}&{}", *port,
                                              percent_encode(*value("state")), outcome)}}};
}

Answer exchange_code(ServiceState& state, const Request& request) {
    const json::Value body = json::parse(request.body).value_or(json::Value());
    // Taken out of the map before any check, so a code works once and a wrong verifier uses it up
    // too.
    const auto grant = state.grants.extract(body["otc"].as_string().value_or(""));
    const std::string challenge = base64url_encode(sha256(body["code_verifier"].as_text().value_or("")));
    // An unknown code gives an empty handle, which must be ruled out before mapped() is read.
    if (!grant || grant.mapped().code_challenge != challenge)
        return refuse(400, "invalid_grant");
    const auth::CommunityStoredSession session = state.open_session(grant.mapped().user_id);
    return json_response(auth::ExchangeResult{session.token, session.expires_at,
                                              state.accounts.at(session.user_id).profile.user});
}

} // namespace quorvine::standin
