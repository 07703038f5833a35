#pragma once

#include "scratch/linux/background_program.hpp"

#include <vector>

namespace quorvine::test {

/// Takes every core, with spinning processes, for as long as it lives: a machine that the recorder shares
/// with more than it can keep up with.
class BusyMachine {
public:
    explicit BusyMachine(int per_core = 2);

private:
    std::vector<std::unique_ptr<standin::BackgroundProgram>> spinners_;
};

} // namespace quorvine::test
