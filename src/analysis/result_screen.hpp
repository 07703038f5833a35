#pragma once

#include "analysis/ocr.hpp"
#include "records/rounds.hpp"

namespace quorvine::analysis {

/// The result word with the scores beside it. Without the word every field is absent.
records::ResultRead read_result_banner(const VideoFrame& frame, OcrEngines& engines);

/// The K/D/A below the player's name or, failing that, to its right.
std::optional<std::string> read_scoreboard_kda(const VideoFrame& frame, std::string_view player_name,
                                               OcrEngines& engines);

} // namespace quorvine::analysis
