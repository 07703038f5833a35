#pragma once

#include "base/path.hpp"

namespace quorvine::test {

/// Mounts a folder over itself, read-only, for as long as it lives: a write in it then fails with EROFS,
/// also for root, whom permissions do not stop.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(Path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    Path folder_;
};

} // namespace quorvine::test
