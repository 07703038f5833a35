/*
 * Cuts a stream of bytes at its newlines. An unfinished line waits in pending_ for the next feed,
 * while a line lying whole within one chunk is delivered without a copy.
 */
#include "detector/line_splitter.hpp"

#include "base/text.hpp"

namespace quorvine::detector {

void LineSplitter::feed(std::string_view bytes, const LineSink& sink) {
    for (std::size_t end = 0; (end = bytes.find('\n')) != std::string_view::npos;
         bytes.remove_prefix(end + 1)) {
        if (pending_.empty()) {
            deliver(bytes.substr(0, end), sink);
        } else {
            keep(bytes.substr(0, end));
            deliver(pending_, sink);
            pending_.clear();
        }
    }
    keep(bytes);
}

void LineSplitter::keep(std::string_view bytes) {
    // Enough to be still too long without a byte-order mark and a carriage return.
    constexpr std::size_t room = longest_line + 5;
    // Bytes beyond the room are discarded, which bounds the memory. A line cut at 65,541 bytes
    // still has 65,537 after losing a three-byte mark and a carriage return, so deliver drops it.
    pending_ += bytes.substr(0, room - pending_.size());
}

void LineSplitter::deliver(std::string_view line, const LineSink& sink) {
    if (std::exchange(is_first_line_, false))
        line = without_byte_order_mark(line);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.size() <= longest_line)
        sink(line);
}

std::string_view without_byte_order_mark(std::string_view text) {
    return strip_prefix(text, "\uFEFF").value_or(text);
}

} // namespace quorvine::detector
