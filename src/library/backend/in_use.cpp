/*
 * Tracks recordings in use in one process-wide, locked multiset, which guards fill and empty.
 */
#include "library/backend/in_use.hpp"

#include "base/guarded.hpp"

#include <set>

namespace quorvine::library {
namespace {

using InUseRecordings = Guarded<std::multiset<std::string, std::less<>>>;

InUseRecordings& in_use_recordings() {
    static InUseRecordings recordings;
    return recordings;
}

} // namespace

InUseGuard::InUseGuard(std::string id) : id_(std::move(id)) {
    in_use_recordings().lock()->insert(id_);
}

InUseGuard::~InUseGuard() {
    const auto recordings = in_use_recordings().lock();
    // Erasing by iterator takes out one mark; erasing by key would also drop those of other
    // guards.
    recordings->erase(recordings->find(id_));
}

bool is_recording_in_use(std::string_view id) {
    return in_use_recordings().lock()->contains(id);
}

} // namespace quorvine::library
