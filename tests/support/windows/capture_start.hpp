#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <string_view>

namespace quorvine::test {

/// How a recording fails where the system lacks part of what the capture needs: at the device where
/// Direct3D finds no hardware adapter or cannot hand its device to the Windows Runtime, and at enabling
/// the capture where the system lacks Graphics Capture. Nothing where it has it all. A system error reads
/// as its sentence and its code. Reports the branches that it asks about.
std::optional<testing::Matcher<const std::string&>> missing_capture_failure();

/// How the start of a recording of `program`, which shows no window, fails on this system: as above,
/// and otherwise at finding the window.
testing::Matcher<const std::string&> windowless_start_failure(std::string_view program);

} // namespace quorvine::test
