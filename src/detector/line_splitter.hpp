#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvine::detector {

/// The line has no line end and need not be UTF-8; everything we look for in it is ASCII.
using LineSink = std::function<void(std::string_view line)>;

/// Turns the bytes of one log into lines, the same ones wherever the bytes are cut.
class LineSplitter {
public:
    /// A longer line is dropped whole.
    static constexpr std::size_t longest_line = 65'536;

    void feed(std::string_view bytes, const LineSink& sink);

private:
    void keep(std::string_view bytes);
    void deliver(std::string_view line, const LineSink& sink);

    std::string pending_;
    bool is_first_line_ = true;
};

std::string_view without_byte_order_mark(std::string_view text);

} // namespace quorvine::detector
