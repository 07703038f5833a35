/*
 * Holds the lock from comparison to replacement, so of several threads with the same new failure
 * one tells it.
 */
#include "base/told_once.hpp"

namespace quorvine {

bool ToldOnce::is_news(std::string_view failure) {
    const auto last = last_.lock();
    if (*last == failure)
        return false;
    *last = std::string(failure);
    return true;
}

void ToldOnce::settle() {
    last_.lock()->reset();
}

} // namespace quorvine
