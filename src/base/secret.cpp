/*
 * Compares and erases secret text through volatile accesses, which the compiler has to carry out.
 */
#include "base/secret.hpp"

namespace quorvine {

bool constant_time_eq(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    volatile unsigned difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

void wipe_secret(std::string& text) {
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
}

Secret& Secret::operator=(const Secret& other) {
    if (this != &other) {
        // Wiped before the assignment, which may free the old buffer or leave its tail behind a
        // shorter text.
        wipe_secret(text_);
        text_ = other.text_;
    }
    return *this;
}

} // namespace quorvine
