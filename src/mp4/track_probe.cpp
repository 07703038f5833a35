/*
 * Walks from the movie box into the media box of each track, adding up the sound tracks and taking
 * the length from the first video track where it is not zero. A read error in a box list, or a
 * track that fails, discards the whole result.
 */
#include "mp4/track_probe.hpp"

#include "mp4/tables.hpp"

namespace quorvine::mp4 {

namespace {

bool is_unreadable(const BoxList& list) {
    return list.ending == BoxList::Ending::ReadError;
}

/// False when the track cannot be read.
bool add_track(Reader& reader, const Box& track, Mp4TrackProbe& probe) {
    const BoxList in_track = reader.children(track);
    const auto media = in_track.first("mdia");
    const BoxList in_media = media ? reader.children(*media) : BoxList{};
    if (is_unreadable(in_track) || is_unreadable(in_media))
        return false;

    const auto handler = in_media.first("hdlr");
    const auto kind = handler ? read_track_kind(reader, *handler) : TrackKind::Other;
    if (kind == TrackKind::Sound)
        ++probe.audio_tracks;
    // An unreadable kind is unequal to Video, so it fails here. A length of 0 keeps the search
    // open: with video tracks of 0, 5 and 7 seconds, the second sets the length and the third's
    // header is not read.
    if (kind != TrackKind::Video || probe.duration_sec != 0)
        return kind.has_value();

    const auto header = in_media.first("mdhd");
    const auto timing = header ? read_timing(reader, *header) : std::nullopt;
    if (timing)
        probe.duration_sec = timing->duration_sec();
    return timing.has_value();
}

} // namespace

std::optional<Mp4TrackProbe> probe_mp4_tracks(Reader& reader) {
    const BoxList top_level = reader.top_level();
    const auto movie = top_level.first("moov");
    if (!movie || is_unreadable(top_level))
        return std::nullopt;
    const BoxList in_movie = reader.children(*movie);
    if (is_unreadable(in_movie))
        return std::nullopt;

    Mp4TrackProbe probe;
    for (const Box& track : in_movie.all("trak"))
        if (!add_track(reader, track, probe))
            return std::nullopt;
    return probe;
}

std::optional<Mp4TrackProbe> probe_mp4_tracks(const Path& path) {
    Result<Reader> reader = Reader::open(path);
    return reader ? probe_mp4_tracks(*reader) : std::nullopt;
}

} // namespace quorvine::mp4
