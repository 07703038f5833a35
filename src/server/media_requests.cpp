/*
 * Reads the JSON bodies that name a video to prepare or delete. Both reuse `parse_media_path`, so
 * a body's path obeys the same rules as a requested URL. For deletion, `kind_to_delete` then
 * checks that the extra fields fit the kind of path.
 */
#include "server/media_requests.hpp"

#include "json/table.hpp"

namespace quorvine::server {
namespace {

using library::MediaKind;

struct MediaRequest {
    std::string src;
};
JSON_RECORD(MediaRequest, JSON_FIELD(src))

struct MediaDeleteRequest {
    std::string source;
    std::uint64_t generation = 0;
    /// Selects one round's section of a whole recording.
    std::optional<std::uint32_t> round;
    bool imported = false;
};
JSON_RECORD(MediaDeleteRequest, JSON_FIELD(source), JSON_FIELD(generation), JSON_FIELD(round),
            JSON_FIELD(imported).or_default())

std::optional<MediaKind> kind_to_delete(const MediaDeleteRequest& request, const MediaAddress& source) {
    using enum MediaAddress::Kind;
    // A round fits only a whole recording and `imported` only a kill reel. Rounds count from 1,
    // and an absent round does not equal 0, so leaving it out is fine while sending 0 is refused.
    if ((request.round && source.kind != Video) || request.round == 0U ||
        (request.imported && source.kind != Killreel))
        return std::nullopt;
    switch (source.kind) {
    case Video:
        // `/video/abc` with round 2 selects that round; without a round it selects the whole
        // recording.
        return request.round ? MediaKind{MediaKind::Kind::Round, *request.round}
                             : MediaKind{MediaKind::Kind::Video};
    case Clip:
        return MediaKind{MediaKind::Kind::Clip, source.index};
    case MedalClip:
        return MediaKind{MediaKind::Kind::MedalClip, source.index};
    case Killreel:
        return MediaKind{.kind = MediaKind::Kind::Killreel, .imported = request.imported};
    // The three thumbnail kinds end here: a picture cannot be deleted by itself.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<MediaAddress> read_media_request(std::string_view body) {
    const auto request = json::parse<MediaRequest>(body);
    auto address = request ? parse_media_path(request->src) : std::nullopt;
    return address && !address->is_thumbnail() ? address : std::nullopt;
}

std::optional<MediaDeleteTarget> check_media_delete_request(std::string_view body) {
    const auto request = json::parse<MediaDeleteRequest>(body);
    const auto source = request ? parse_media_path(request->source) : std::nullopt;
    // An empty result at any step passes down the chain, so one test below covers an unreadable
    // body, a bad path and fields that do not fit.
    const auto kind = source ? kind_to_delete(*request, *source) : std::nullopt;
    if (!kind)
        return std::nullopt;
    return MediaDeleteTarget{source->recording_id, *kind, request->generation};
}

} // namespace quorvine::server
