#pragma once

#include <string>
#include <string_view>

namespace quorvine {

/// The time taken depends on the lengths only.
bool constant_time_eq(std::string_view a, std::string_view b);

/// Overwrites the text with zeros in a way that the compiler cannot drop.
void wipe_secret(std::string& text);

/// A token or code: wiped when released, and impossible to print by accident.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string_view text) : text_(text) {}
    // No move operations: moving a short string would leave its bytes behind unwiped.
    Secret(const Secret&) = default;
    Secret& operator=(const Secret& other);
    ~Secret() { wipe_secret(text_); }

    std::string_view reveal() const { return text_; }
    bool empty() const { return text_.empty(); }
    bool operator==(const Secret& other) const { return constant_time_eq(text_, other.text_); }

private:
    std::string text_;
};

} // namespace quorvine
