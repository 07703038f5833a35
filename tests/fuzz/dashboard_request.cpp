/*
 * Feeds arbitrary bytes through the dashboard's request handling and aborts when a promise is
 * broken. Bytes without a readable head end the run early; a refused request has its answer
 * checked, and an admitted one its path, range and body.
 */
#include "server/request.hpp"

#include "base/text.hpp"
#include "server/byte_range.hpp"
#include "server/desktop_action.hpp"
#include "server/media_requests.hpp"
#include "json/json.hpp"

#include <cstdlib>

using namespace quorvine;
using namespace quorvine::server;

namespace {

// Unlike assert, this also holds in builds with NDEBUG.
void require(bool condition) {
    if (!condition)
        std::abort();
}

void check_id(std::string_view id) {
    // The explicit length of 4 keeps the NUL among the forbidden characters.
    require(!id.empty() && id != "." && id != ".." &&
            id.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos);
}

void check_range(const Request& request) {
    // An empty file, a common size and the largest possible one. For size 0 no range can pass, as
    // last < 0 is impossible.
    for (const std::uint64_t size : {std::uint64_t{0}, std::uint64_t{1000}, ~std::uint64_t{0}}) {
        const RangeChoice choice =
            parse_range(http::find_header(request.head.headers, "range").value_or(""), size);
        if (const auto* range = std::get_if<ByteRange>(&choice))
            require(range->first <= range->last && range->last < size);
    }
}

void check_body(std::string_view body) {
    json::parse<DesktopAction>(body).ignore();
    if (const auto address = read_media_request(body))
        check_id(address->recording_id);
    if (const auto target = check_media_delete_request(body))
        check_id(target->recording_id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const std::string_view bytes(data, size);
    const auto head = http::parse_request_head(bytes);
    if (!head)
        return 0;

    const auto request = admit_request(*head, {Secret("c0ffee"), 50123});
    if (!request) {
        // Nothing that a client sends may add a line to the answer's head.
        const Answer& answer = request.error();
        // With two headers the split must give exactly 10 pieces; a line break smuggled into a
        // value would make it 11.
        require(split(write_response_head(answer, false), "\n").size() == answer.headers.size() + 8);
        return 0;
    }
    require(contains(bytes, "c0ffee") && contains(bytes, ":50123"));
    if (const auto address = parse_media_path(request->target.path))
        check_id(address->recording_id);
    check_range(*request);
    check_body(bytes.substr(head->length));
    return 0;
}
