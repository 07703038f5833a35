/*
 * Fills in the services from macros that the build has to define and leaves every other option at
 * its default.
 */
#include "desktop/options.hpp"

namespace quorvine::desktop {

Options product_options() {
    Options options;
    // ca_file is not named here and so stays empty.
    options.services = {
        .community_url = QUORVINE_COMMUNITY_URL,
        .update_endpoint = QUORVINE_UPDATE_ENDPOINT,
        .update_public_key = QUORVINE_UPDATE_PUBLIC_KEY,
        .tool_host = QUORVINE_TOOL_HOST,
        .ffmpeg = {QUORVINE_FFMPEG_ARCHIVE_SHA256, QUORVINE_FFMPEG_EXE_SHA256},
        .replay = {QUORVINE_REPLAY_ARCHIVE_SHA256, QUORVINE_REPLAY_EXE_SHA256},
    };
    return options;
}

} // namespace quorvine::desktop
