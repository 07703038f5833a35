#pragma once

#include "http/headers.hpp"
#include "platform/file.hpp"
#include "json/value.hpp"

namespace quorvine::server {

/// The part of a file that is still to be sent.
struct FileBody {
    platform::File file;
    std::uint64_t offset = 0;
    std::uint64_t remaining = 0;
};

/// What a route decides. The connection writes it, and leaves out the body for HEAD.
struct Answer {
    std::uint16_t status = 200;
    /// Those beside the ones that every answer has. There is always a Content-Length.
    http::Headers headers;
    /// A view is of bytes that are embedded in the program.
    std::variant<std::string_view, std::string, std::shared_ptr<const std::string>, FileBody> body;
    /// Ends the connection even when the client would keep it.
    bool closes = false;

    Answer closing() && {
        closes = true;
        return std::move(*this);
    }

    /// Empty for a file.
    std::string_view body_in_memory() const;
};

Answer status_answer(std::uint16_t status);

/// For a request after which nothing more on its connection can be trusted.
inline Answer refusal(std::uint16_t status) {
    return status_answer(status).closing();
}

Answer embedded_answer(std::string_view content_type, std::string_view bytes);

Answer json_text_answer(std::uint16_t status, std::string text);
Answer json_text_answer(std::uint16_t status, std::shared_ptr<const std::string> text);
Answer json_answer(std::uint16_t status, const json::Value& value);
Answer ok_answer();
Answer error_answer(std::uint16_t status, std::string_view text);
/// For an order to the desktop, whose refusal the dashboard shows.
Answer action_answer(const Result<void>& outcome);
/// Makes the dashboard drop all that it holds of the former account.
Answer scope_changed_answer();

std::string write_response_head(const Answer& answer, bool keep_alive);

} // namespace quorvine::server
