/*
 * Maps the dashboard's records to JSON through tables that pair each key with a member, from the
 * small records up to DashboardSnapshot, which holds the lists of matches, clips and seasons and
 * the rank block. Some keys differ from the member's name and are given as text through field.
 * Entries keep related values in optional parts, such as detail, standing, recording or scene;
 * part_field lifts their members into the entry's own object, so the reader of the JSON sees one
 * flat record. The web client reads these keys, so a changed key has to change there as well.
 */
#include "dashboard/snapshot.hpp"

#include "json/table.hpp"

// The rows of every table stand in the byte order of their keys, like the members of a json::Object.

namespace quorvine::game {

// Byte order goes by the written key and not by the member's name, and capitals come before small
// letters. In the tables below, is_protected therefore stands as "protected" between "placement"
// and "rank", and "recordingDeletable" comes between "recording" and "recordingId". A new field
// has to be put in at the place of its key.
JSON_RECORD(Season, JSON_FIELD(end), JSON_FIELD(id), JSON_FIELD(name), JSON_FIELD(start))

} // namespace quorvine::game

namespace quorvine::dashboard {

using json::field;

namespace {

/// A member of an optional part, written among the record's own members when the part is there.
template <auto part, auto member>
constexpr json::Field part_field(std::string_view key) {
    using Owner = typename json::MemberOf<decltype(part)>::Owner;
    // The part and the member are template arguments, so the lambdas capture nothing and can be
    // stored as plain functions that take the record as an untyped pointer. Owner is derived from
    // the part, and the casts rely on it being the very type whose table holds the field. Whether
    // the key is left out depends on the part alone: with a standing that has no damage_delta,
    // "dd" does not count as empty, while an entry without a standing loses both "dd" and "rank".
    return {
        .key = key,
        .omits_empty = true,
        .read =
            [](json::Reader& reader, void* record) {
                // The first key of a part creates it and the later ones find it held. Calling
                // emplace each time would wipe the members that earlier keys had filled in.
                auto& held = static_cast<Owner*>(record)->*part;
                json::read(reader, (held ? *held : held.emplace()).*member);
            },
        .write =
            [](json::Writer& writer, const void* record) {
                // The part is dereferenced without a test, so is_empty must have answered false
                // for this record before. The leading star binds tighter than the .* after it: the
                // part is opened first, then the member is picked from it.
                json::write(writer, *(static_cast<const Owner*>(record)->*part).*member);
            },
        .is_empty = [](const void* record) { return !(static_cast<const Owner*>(record)->*part); },
    };
}

} // namespace

// The enum tables get only texts, so the texts must follow the order of the enumerators; one added
// in the middle of an enum needs its text at the same place here. RoundEnd::Elimination, for
// instance, is written as "elim". In the record tables, omit_empty marks single fields that are
// left out when empty, whereas the part_field keys of one part come and go together: a match
// without detail has no "board", "duels" or "roundList", but keeps "acs" and "map".
JSON_ENUM(Side, "attack", "defense")
JSON_ENUM(RoundEnd, "elim", "bomb", "defuse", "time", "other")
JSON_ENUM(SceneKind, "opening_death", "opening_kill", "death", "lost_after_opening_kill",
          "won_after_opening_death")
JSON_ENUM(MarkKind, "kill", "death")
JSON_ENUM(ClipKind, "auto", "medal", "reel")

JSON_RECORD(RoundRow, JSON_FIELD(clutch), JSON_FIELD(died), field<&Self::damage>("dmg"), JSON_FIELD(end),
            field<&Self::first_death>("fd"), field<&Self::first_kill>("fk"), field<&Self::kills>("k"),
            JSON_FIELD(loadout), JSON_FIELD(n), JSON_FIELD(recording).omit_empty(), JSON_FIELD(side),
            field<&Self::start_sec>("start"), JSON_FIELD(weapon), JSON_FIELD(won))

JSON_RECORD(Clutch, JSON_FIELD(round), JSON_FIELD(vs), JSON_FIELD(won))

JSON_RECORD(BoardRow, field<&Self::assists>("a"), JSON_FIELD(acs), JSON_FIELD(adr), JSON_FIELD(agent),
            JSON_FIELD(ally), field<&Self::deaths>("d"), field<&Self::first_deaths>("fd"),
            field<&Self::first_kills>("fk"), field<&Self::headshot_percent>("hs"), field<&Self::kills>("k"),
            JSON_FIELD(kast), JSON_FIELD(me), field<&Self::multikills>("mk"), JSON_FIELD(party),
            JSON_FIELD(rank), JSON_FIELD(score))

JSON_RECORD(Duel, JSON_FIELD(agent), field<&Self::deaths>("d"), field<&Self::kills>("k"))

JSON_RECORD(MultikillRounds, field<&Self::two_kill_rounds>("2"), field<&Self::three_kill_rounds>("3"),
            field<&Self::four_kill_rounds>("4"), field<&Self::five_kill_rounds>("5"))

JSON_RECORD(ReviewScene, JSON_FIELD(kind), JSON_FIELD(recording), JSON_FIELD(round))
JSON_RECORD(OpeningCounts, JSON_FIELD(deaths), JSON_FIELD(kills))
JSON_RECORD(RoundResults, JSON_FIELD(played), JSON_FIELD(won))
JSON_RECORD(Micro, JSON_FIELD(hits), JSON_FIELD(openings), JSON_FIELD(scenes))
JSON_RECORD(Macro, JSON_FIELD(opening_death), JSON_FIELD(opening_kill), JSON_FIELD(rounds),
            JSON_FIELD(scenes))
JSON_RECORD(MatchReview, JSON_FIELD(macro), JSON_FIELD(micro))

JSON_RECORD(TacticalRecording, JSON_FIELD(end), JSON_FIELD(offset), JSON_FIELD(start),
            field<&Self::window_capture>("windowCapture"))

JSON_RECORD(MatchEntry, JSON_FIELD(acs), JSON_FIELD(adr), JSON_FIELD(agent),
            part_field<&Self::detail, &MatchDetail::board>("board"),
            part_field<&Self::detail, &MatchDetail::clutches>("clutches"),
            part_field<&Self::standing, &Standing::damage_delta>("dd"), JSON_FIELD(draw),
            part_field<&Self::detail, &MatchDetail::duels>("duels"),
            part_field<&Self::detail, &MatchDetail::mean_loadout>("econ"),
            part_field<&Self::detail, &MatchDetail::first_deaths>("fd"),
            part_field<&Self::detail, &MatchDetail::first_kills>("fk"), field<&Self::full_date>("fullDate"),
            field<&Self::headshot_percent>("hs"), JSON_FIELD(id),
            part_field<&Self::detail, &MatchDetail::kast>("kast"), JSON_FIELD(kda),
            field<&Self::length_sec>("length"), JSON_FIELD(map),
            field<&Self::summary_match_id>("matchId").omit_empty(),
            part_field<&Self::detail, &MatchDetail::match_place>("matchPlace"),
            part_field<&Self::detail, &MatchDetail::multikills>("mk"), JSON_FIELD(mode),
            part_field<&Self::recording, &MatchRecording::poster>("poster"),
            part_field<&Self::standing, &Standing::rank>("rank"),
            part_field<&Self::recording, &MatchRecording::link>("recording"),
            part_field<&Self::recording, &MatchRecording::deletable>("recordingDeletable"),
            part_field<&Self::recording, &MatchRecording::id>("recordingId"),
            part_field<&Self::detail, &MatchDetail::review>("review"),
            part_field<&Self::detail, &MatchDetail::round_list>("roundList"),
            part_field<&Self::detail, &MatchDetail::rounds>("rounds"), JSON_FIELD(score), JSON_FIELD(season),
            JSON_FIELD(shots), part_field<&Self::detail, &MatchDetail::sides>("sides"),
            JSON_FIELD(stored).omit_empty(),
            field<&Self::tactical_recording>("tacticalRecording").omit_empty(),
            part_field<&Self::detail, &MatchDetail::team_place>("teamPlace"),
            JSON_FIELD(weapons).omit_empty(), JSON_FIELD(won))

JSON_RECORD(ClipMark, JSON_FIELD(label), JSON_FIELD(t), field<&Self::kind>("type"))

JSON_RECORD(ClipEntry, part_field<&Self::scene, &ClipScene::clutch>("clutch"),
            part_field<&Self::scene, &ClipScene::end>("end"), JSON_FIELD(favorite).omit_empty(),
            part_field<&Self::scene, &ClipScene::first_kill>("fk"),
            part_field<&Self::scene, &ClipScene::headshots>("hs"), JSON_FIELD(id),
            field<&Self::imported_reel>("importedReel").omit_empty(),
            part_field<&Self::scene, &ClipScene::kills>("kills"), JSON_FIELD(kind),
            field<&Self::length_sec>("length"), JSON_FIELD(marks), JSON_FIELD(match), JSON_FIELD(poster),
            part_field<&Self::scene, &ClipScene::round>("roundNum"),
            part_field<&Self::scene, &ClipScene::side>("side"), JSON_FIELD(skips).omit_empty(),
            JSON_FIELD(source), part_field<&Self::scene, &ClipScene::source_time>("sourceTime"),
            part_field<&Self::scene, &ClipScene::start>("start"),
            part_field<&Self::scene, &ClipScene::thumb_time>("thumbTime"), JSON_FIELD(title),
            JSON_FIELD(video), part_field<&Self::scene, &ClipScene::weapon>("weapon"))

JSON_RECORD(RankEntry, JSON_FIELD(change), JSON_FIELD(date), JSON_FIELD(elo), JSON_FIELD(match),
            JSON_FIELD(placement), field<&Self::is_protected>("protected"), JSON_FIELD(rank), JSON_FIELD(rr),
            JSON_FIELD(season))

JSON_RECORD(RankBlock, field<&Self::checked_at>("checkedAt"), JSON_FIELD(points),
            field<&Self::tried_at>("triedAt"))

JSON_RECORD(DashboardSnapshot, JSON_FIELD(clips), JSON_FIELD(matches), JSON_FIELD(rank), JSON_FIELD(seasons))

} // namespace quorvine::dashboard
