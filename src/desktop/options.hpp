#pragma once

#include "base/path.hpp"
#include "core/recording_engine.hpp"
#include "game/ids.hpp"
#include "tools/tool_fetcher.hpp"
#include "tools/update_feed.hpp"

#include <chrono>

namespace quorvine::desktop {

/// Asks the running instance to end. It is the only argument that means anything to the product.
inline constexpr std::string_view quit_argument = "--quit";

/// The outside services; see cmake/Settings.cmake. What is empty is not available.
struct Services {
    std::string community_url;
    std::string update_endpoint;
    std::string update_public_key;
    std::string tool_host;
    tools::ToolDigests ffmpeg;
    tools::ToolDigests replay;
    /// Empty for the system's certificates.
    Path ca_file;

    tools::UpdateSource update_source() const { return {update_endpoint, update_public_key, ca_file}; }
    tools::ToolSource tool_source() const { return {tool_host, ffmpeg, replay, ca_file}; }
};

struct Waits {
    std::chrono::milliseconds turn{500};
    /// Long enough for the result screen.
    std::chrono::milliseconds post_match_tail = std::chrono::seconds(15);
    std::chrono::milliseconds quit_limit = std::chrono::seconds(30);
    /// Between two passes of the library's worker.
    std::chrono::milliseconds worker = std::chrono::seconds(5);
    std::chrono::milliseconds first_update_check = std::chrono::seconds(20);
};

/// What is fixed in the product, and what only `quorvine-dev` can change.
struct Options {
    std::string identifier = "app.quorvine.desktop";
    bool windowless = false;
    std::string game_process{game::process_name};
    std::uint64_t free_space_floor = core::default_free_space_floor;
    Waits waits;
    Services services;
};

/// With the services that this build was configured for.
Options product_options();

} // namespace quorvine::desktop
