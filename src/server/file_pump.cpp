/*
 * Reads a file chunk by chunk and hands each to a sender that does not wait, stopping at the first
 * chunk that is not taken whole.
 */
#include "server/file_pump.hpp"

#include <algorithm>

namespace quorvine::server {
namespace {

constexpr std::uint64_t chunk_size = 65'536;

} // namespace

FilePump::FilePump(FileBody body, ScopeCapture scope)
    : body_(std::move(body)), scope_(std::move(scope)), chunk_(std::min(body_.remaining, chunk_size), '\0') {}

void FilePump::run(const Send& send) {
    while (body_.remaining > 0 && unsent_.empty()) {
        const std::span<char> space(chunk_.data(), std::min(body_.remaining, chunk_size));
        const std::size_t count = body_.file.read_at(body_.offset, space).value_or(0);
        // Bytes are still owed here, so reading none means an error or a file that ended early.
        failed_ = count == 0;
        if (failed_ || scope_.has_changed())
            return;
        body_.offset += count;
        body_.remaining -= count;
        unsent_ = {chunk_.data(), count};
        // If 40,000 of 65,536 bytes are taken, 25,536 stay in `unsent_`. They point into `chunk_`,
        // so the loop ends before another read could overwrite them.
        unsent_.remove_prefix(send(unsent_));
    }
}

} // namespace quorvine::server
