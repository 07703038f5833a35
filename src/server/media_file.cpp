/*
 * Builds the HTTP answer for one file on disk, whole or as a single byte range. File details come
 * first, then the range is chosen against the size, then the headers, and the file is opened last
 * and only if bytes will be sent. The account scope is checked at both ends.
 */
#include "server/media_file.hpp"

#include "platform/files.hpp"
#include "server/byte_range.hpp"
#include "server/content_type.hpp"

namespace quorvine::server {

Answer serve_media_file(const Request& request, const Path& file, std::string_view fallback_type) {
    if (request.scope.has_changed())
        return scope_changed_answer();
    const auto info = platform::file_info(file);
    if (!info || !info->is_file())
        return status_answer(404);

    const RangeChoice choice =
        parse_range(http::find_header(request.head.headers, "range").value_or(""), info->size);
    if (std::holds_alternative<Unsatisfiable>(choice))
        return {416, {{"Content-Range", fmt::format("bytes */{}", info->size)}, {"Content-Length", "0"}}};
    const auto* range = std::get_if<ByteRange>(&choice);
    // Both ends of a range are inclusive, hence the + 1: first 0 and last 99 give 100 bytes. With
    // no range chosen the whole file is sent.
    const std::uint64_t length = range ? range->last - range->first + 1 : info->size;

    Answer answer{.headers = {{"Content-Type", std::string(content_type_for(file, fallback_type))},
                              {"Accept-Ranges", "bytes"},
                              {"Content-Length", std::to_string(length)}}};
    if (range) {
        answer.status = 206;
        answer.headers.push_back(
            {"Content-Range", fmt::format("bytes {}-{}/{}", range->first, range->last, info->size)});
    }
    // HEAD and empty files keep their headers but get no body, so the file is not opened for them.
    if (length > 0 && !request.is_head()) {
        auto opened = platform::File::open(file);
        if (!opened)
            return status_answer(404);
        answer.body = FileBody{std::move(*opened), range ? range->first : 0, length};
    }
    // The account may have changed while the file was examined and opened. The prepared answer,
    // with its open file, is then dropped.
    return request.scope.has_changed() ? scope_changed_answer() : std::move(answer);
}

} // namespace quorvine::server
