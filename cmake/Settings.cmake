# What a release is built with, as in `cmake --preset windows -DQUORVINE_COMMUNITY_URL=https://...`.
# A build that lacks a setting does without the service behind it.

macro(quorvine_setting name description)
    set(${name} "" CACHE STRING ${description})
    list(APPEND QUORVINE_SETTINGS "${name}=\"${${name}}\"")
endmacro()

quorvine_setting(QUORVINE_COMMUNITY_URL "The community service's HTTPS address")
quorvine_setting(QUORVINE_UPDATE_ENDPOINT "The update manifest's HTTPS address, ending in /update/latest.json")
quorvine_setting(QUORVINE_UPDATE_PUBLIC_KEY "The minisign public key file that updates are signed for, in base64")
quorvine_setting(QUORVINE_TOOL_HOST "The HTTPS address below which /tools/ holds FFmpeg and the replay reader")
quorvine_setting(QUORVINE_FFMPEG_ARCHIVE_SHA256 "The digest of FFmpeg's archive")
quorvine_setting(QUORVINE_FFMPEG_EXE_SHA256 "The digest of the executable in FFmpeg's archive")
quorvine_setting(QUORVINE_REPLAY_ARCHIVE_SHA256 "The digest of the replay reader's archive")
quorvine_setting(QUORVINE_REPLAY_EXE_SHA256 "The digest of the executable in the replay reader's archive")
