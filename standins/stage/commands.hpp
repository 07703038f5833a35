#pragma once

#include "stage/stage.hpp"

namespace quorvine::standin {

/// Carries out one line of the stage's input, "NAME [ARGUMENT]", and gives the answer to print.
Result<json::Value> carry_out(Stage& stage, std::string_view line);

} // namespace quorvine::standin
