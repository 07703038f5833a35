#pragma once

#include "base/path.hpp"
#include "platform/windows/com.hpp"

namespace quorvine::test {

/// Takes the place of the shell's file operation in the calling thread's apartment, which must be a
/// single-threaded one, for as long as it lives. A deletion that may go to the Recycle Bin moves the file
/// into `bin`, as the shell moves one into the Recycle Bin, and tells the item's sink of the new item there;
/// one that may not is offered to the sink as a deletion for good, and done only if the sink lets it be.
class StandInFileOperation {
public:
    explicit StandInFileOperation(Path bin);
    StandInFileOperation(const StandInFileOperation&) = delete;
    StandInFileOperation& operator=(const StandInFileOperation&) = delete;
    ~StandInFileOperation();

private:
    DWORD cookie_ = 0;
};

} // namespace quorvine::test
