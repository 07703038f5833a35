/*
 * Ties the participation and point-of-view checks to their JSON form. Each union is told apart by
 * its "status" text, and those names follow the order of the variant's alternatives, so both lists
 * must change together.
 */
#include "records/checks.hpp"

#include "json/table.hpp"

namespace quorvine::records {

JSON_RECORD(Participant, JSON_FIELD(match_id), JSON_FIELD(checked_at))

JSON_RECORD(NotParticipant, JSON_FIELD(match_id), JSON_FIELD(checked_at))

JSON_RECORD(MatchNotFound, JSON_FIELD(match_id), JSON_FIELD(tries), JSON_FIELD(next_retry_at))

JSON_RECORD(NotFoundExhausted, JSON_FIELD(match_id), JSON_FIELD(tries))

JSON_RECORD(TransientError, JSON_FIELD(match_id).or_default().omit_empty(), JSON_FIELD(code),
            JSON_FIELD(tries), JSON_FIELD(next_retry_at))

JSON_UNION(ParticipationCheck, "status", "unknown", "participant", "not_participant", "match_not_found",
           "not_found_exhausted", "transient_error")

JSON_ENUM(InsufficientEvidenceReason, "too_few_api_events", "too_few_detected_events", "unreadable_video",
          "missing_match_data")

namespace {

// Accepts a reason as a number as well as by name. Only reading is replaced here; the rest comes
// from the base codec.
struct ReasonByNameOrIndex : json::Codec<InsufficientEvidenceReason> {
    static void read(json::Reader& reader, InsufficientEvidenceReason& reason) {
        if (reader.peek() != json::Reader::Kind::Number)
            return Codec::read(reader, reason);
        // The limit of 3 is the last enumerator's index and keeps the cast within the enum. A new
        // reason needs a higher limit and a new message.
        reason =
            static_cast<InsufficientEvidenceReason>(reader.unsigned_integer(3, "variant index 0 <= i < 4"));
    }
};

} // namespace

JSON_RECORD(PovVerified, JSON_FIELD(offset_sec), JSON_FIELD(matched_events), JSON_FIELD(total_targets),
            JSON_FIELD(mean_residual_sec).or_default().omit_empty())

JSON_RECORD(PovMismatch, JSON_FIELD(matched_events), JSON_FIELD(total_targets))

JSON_RECORD(PovInsufficientEvidence, JSON_FIELD(reason, ReasonByNameOrIndex), JSON_FIELD(total_targets))

JSON_UNION(PovCheck, "status", "pending", "verified", "mismatch", "insufficient_evidence")

} // namespace quorvine::records
