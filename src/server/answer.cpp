/*
 * Builds the answers that routes return and formats the head that goes out before the body. The
 * JSON helpers build on one another: action_answer picks ok_answer or error_answer, both go
 * through json_answer, and that ends in json_text_answer, which sets type and length. Each builder
 * states the Content-Length itself, so a body must not be changed afterwards without it.
 */
#include "server/answer.hpp"

#include "base/overloaded.hpp"
#include "json/json.hpp"

namespace quorvine::server {
namespace {

http::Headers content_headers(std::string_view type, std::size_t length) {
    return {{"Content-Type", std::string(type)}, {"Content-Length", std::to_string(length)}};
}

} // namespace

// The view borrows from the answer or from what it shares, so it must not outlive the answer.
std::string_view Answer::body_in_memory() const {
    return match(
        body, [](std::string_view bytes) { return bytes; },
        [](const std::shared_ptr<const std::string>& bytes) { return std::string_view(*bytes); },
        [](const FileBody&) { return std::string_view(); });
}

Answer status_answer(std::uint16_t status) {
    return {status, {{"Content-Length", "0"}}};
}

Answer embedded_answer(std::string_view content_type, std::string_view bytes) {
    return {200, content_headers(content_type, bytes.size()), bytes};
}

// Braced initialisers run left to right, so the size is read before the text is moved away.
Answer json_text_answer(std::uint16_t status, std::string text) {
    return {status, content_headers("application/json; charset=utf-8", text.size()), std::move(text)};
}

// Shares the text instead of copying it. The pointer must not be null, because its size is read at
// once.
Answer json_text_answer(std::uint16_t status, std::shared_ptr<const std::string> text) {
    const std::size_t length = text->size();
    return {status, content_headers("application/json; charset=utf-8", length), std::move(text)};
}

Answer json_answer(std::uint16_t status, const json::Value& value) {
    return json_text_answer(status, json::to_compact(value));
}

Answer ok_answer() {
    return json_answer(200, json::Object{{"ok", true}});
}

Answer error_answer(std::uint16_t status, std::string_view text) {
    return json_answer(status, json::Object{{"error", text}});
}

Answer action_answer(const Result<void>& outcome) {
    return outcome ? ok_answer() : error_answer(409, outcome.error().message);
}

Answer scope_changed_answer() {
    return error_answer(409, "account_scope_changed").closing();
}

// Does not look at answer.closes: a closing answer gets "Connection: close" only if keep_alive is
// passed as false.
std::string write_response_head(const Answer& answer, bool keep_alive) {
    http::Headers headers = {
        {"Server", "quorvine"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "private, no-store"},
        {"Connection", keep_alive ? "keep-alive" : "close"},
    };
    headers.insert(headers.end(), answer.headers.begin(), answer.headers.end());
    return http::format_response_head(answer.status, headers);
}

} // namespace quorvine::server
