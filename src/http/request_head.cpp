/*
 * Parses a request head in one pass with a cursor that moves over the bytes and does not go back.
 * The request line is read first, then the headers up to the empty line, and TRY passes the first
 * error up. Running out of bytes is reported as Incomplete, so a caller can collect more input and
 * start again from the first byte. Decoding the values as UTF-8 is a separate step on the finished
 * head.
 */
#include "http/request_head.hpp"

#include "base/text.hpp"
#include "base/utf8.hpp"

#include <algorithm>

namespace quorvine::http {
namespace {

template <class T>
using Parsed = Result<T, HeadError>;

bool is_token_character(char c) {
    return is_ascii_alphanumeric(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_visible(char c) {
    // The cast keeps bytes from 0x80 up visible where char is signed; as negative numbers they
    // would fail the comparison, and UTF-8 values would be refused.
    return static_cast<unsigned char>(c) > ' ' && c != '\x7f';
}

bool is_value_character(char c) {
    return is_visible(c) || c == ' ' || c == '\t';
}

/// Tells running out of bytes from meeting a wrong one, so that junk is refused at its first byte.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : rest_(bytes) {}

    std::size_t remaining() const { return rest_.size(); }
    // A lone carriage return counts as well; take_line_end then insists on the line feed.
    bool at_line_end() const { return rest_.starts_with('\r') || rest_.starts_with('\n'); }

    bool skip(char c) {
        const bool found = rest_.starts_with(c);
        rest_.remove_prefix(found ? 1 : 0);
        return found;
    }

    std::string_view take_while(bool (*accepts)(char)) {
        const std::string_view taken(rest_.begin(), std::ranges::find_if_not(rest_, accepts));
        rest_.remove_prefix(taken.size());
        return taken;
    }

    // Goes character by character so that a partial match is judged rightly: "HT" at the end of
    // the bytes is Incomplete, "HX" is Malformed.
    Parsed<void> expect(std::string_view literal) {
        for (const char c : literal)
            if (!skip(c))
                return failure();
        return {};
    }

    Parsed<std::string_view> take_word(bool (*accepts)(char), std::string_view terminator) {
        const std::string_view word = take_while(accepts);
        // An empty word is an error too, which refuses a header line without a name or a request
        // that starts with a space.
        if (word.empty())
            return failure();
        TRY(expect(terminator));
        return word;
    }

    /// A bare line feed ends a line too.
    Parsed<void> take_line_end() {
        // The result is ignored on purpose, as the carriage return is optional.
        skip('\r');
        return expect("\n");
    }

private:
    tl::unexpected<HeadError> failure() const {
        // Must be asked right at the point of failure, since the answer depends on whether any
        // bytes are left there.
        return fail(rest_.empty() ? HeadError::Incomplete : HeadError::Malformed);
    }

    std::string_view rest_;
};

Parsed<void> read_request_line(Cursor& cursor, RequestHead& head) {
    // Empty lines before the request line are skipped, but they count towards the head's length.
    while (cursor.at_line_end())
        TRY(cursor.take_line_end());
    head.method = TRY(cursor.take_word(is_token_character, " "));
    head.target = TRY(cursor.take_word(is_visible, " "));
    TRY(cursor.expect("HTTP/1."));
    // Version 1.1 is the default of RequestHead, so that branch just checks the digit. "HTTP/1.2"
    // is Malformed.
    if (cursor.skip('0'))
        head.version = Version::Http10;
    else
        TRY(cursor.expect("1"));
    return cursor.take_line_end();
}

Parsed<void> read_headers(Cursor& cursor, Headers& headers) {
    while (!cursor.at_line_end()) {
        const std::string_view name = TRY(cursor.take_word(is_token_character, ":"));
        // The value may be empty. A control character other than a tab ends it early, and the line
        // end expected next then fails as Malformed.
        const std::string_view value = cursor.take_while(is_value_character);
        TRY(cursor.take_line_end());
        // Checked before adding, so 64 headers pass and the 65th fails.
        if (headers.size() == max_headers)
            return fail(HeadError::Malformed);
        headers.push_back({ascii_lower(name), std::string(trim(value, " \t"))});
    }
    return cursor.take_line_end();
}

Parsed<RequestHead> read_head(std::string_view bytes) {
    Cursor cursor(bytes);
    RequestHead head;
    TRY(read_request_line(cursor, head));
    TRY(read_headers(cursor, head.headers));
    // Taken after the final empty line, so the body starts at this offset.
    head.length = bytes.size() - cursor.remaining();
    return head;
}

} // namespace

Result<RequestHead, HeadError> parse_request_head(std::string_view bytes) {
    // Cutting the input here bounds the work, and a complete head followed by a large body still
    // parses.
    Parsed<RequestHead> head = read_head(bytes.substr(0, max_head_bytes));
    // With the whole window used up, more bytes could not help, so Incomplete would make the
    // caller read on in vain. Malformed is kept as it is.
    if (!head && head.error() == HeadError::Incomplete && bytes.size() >= max_head_bytes)
        return fail(HeadError::TooLarge);
    return head;
}

bool decode_header_values(RequestHead& head) {
    for (Header& header : head.headers) {
        // On failure the headers before this one have already been trimmed, so the head is left
        // partly changed.
        if (!is_valid_utf8(header.value))
            return false;
        header.value = std::string(trim(header.value));
    }
    return true;
}

} // namespace quorvine::http
