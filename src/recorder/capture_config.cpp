/*
 * Builds the ready-made audio sources and the default configuration, which records the game's
 * window with the sound of the game and of Discord; the microphone is left for the caller to add.
 */
#include "recorder/capture_config.hpp"

#include "game/ids.hpp"

namespace quorvine::recorder {

AudioSource game_audio_source() {
    return {"VALORANT", std::string(game::process_name)};
}

AudioSource discord_audio_source() {
    return {"Discord", "Discord.exe"};
}

AudioSource default_microphone_source() {
    return {"マイク", std::string(default_microphone)};
}

CaptureConfig default_capture_config(Path output_path) {
    return {.output_path = std::move(output_path),
            .audio_sources = {game_audio_source(), discord_audio_source()},
            .window_process = std::string(game::process_name)};
}

} // namespace quorvine::recorder
