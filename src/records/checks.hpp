/*
 * Holds the possible results of two checks on an account: whether it played in the match, and
 * whether the video shows its point of view. Each result is a struct of its own with just the data
 * that result needs, and a variant joins them, so code asks for the alternative held instead of
 * testing flags. The defaulted comparisons let whole records be compared by value.
 */
#pragma once

#include "json/form.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace quorvine::records {

// The first alternative of its variant, so a default-made `ParticipationCheck` holds it.
struct ParticipationUnknown {
    bool operator==(const ParticipationUnknown&) const = default;
};

struct Participant {
    std::string match_id;
    std::int64_t checked_at = 0;

    bool operator==(const Participant&) const = default;
};
JSON_RECORD_FORM(Participant);

struct NotParticipant {
    std::string match_id;
    std::int64_t checked_at = 0;

    bool operator==(const NotParticipant&) const = default;
};
JSON_RECORD_FORM(NotParticipant);

struct MatchNotFound {
    std::string match_id;
    std::uint32_t tries = 0;
    std::int64_t next_retry_at = 0;

    bool operator==(const MatchNotFound&) const = default;
};
JSON_RECORD_FORM(MatchNotFound);

// Unlike `MatchNotFound` it has no retry time: the search is over, and the account no longer
// counts as pending.
struct NotFoundExhausted {
    std::string match_id;
    std::uint32_t tries = 0;

    bool operator==(const NotFoundExhausted&) const = default;
};
JSON_RECORD_FORM(NotFoundExhausted);

struct TransientError {
    // Absent where the error is not tied to a match.
    std::optional<std::string> match_id;
    std::string code;
    std::uint32_t tries = 0;
    std::int64_t next_retry_at = 0;

    bool operator==(const TransientError&) const = default;
};
JSON_RECORD_FORM(TransientError);

/// Whether an account played in a recording's match. The times are Unix seconds.
using ParticipationCheck = std::variant<ParticipationUnknown, Participant, NotParticipant, MatchNotFound,
                                        NotFoundExhausted, TransientError>;
JSON_UNION_FORM(ParticipationCheck);

// The order is part of the stored form, because a reason may be read by its index: 2 is
// `UnreadableVideo`. New reasons belong at the end.
enum class InsufficientEvidenceReason {
    TooFewApiEvents,
    TooFewDetectedEvents,
    UnreadableVideo,
    MissingMatchData
};
JSON_ENUM_FORM(InsufficientEvidenceReason);

// The first alternative, so an account without a stored point of view starts out pending.
struct PovPending {
    bool operator==(const PovPending&) const = default;
};

struct PovVerified {
    double offset_sec = 0;
    // Compared first when several accounts are verified for one recording.
    std::uint64_t matched_events = 0;
    std::uint64_t total_targets = 0;
    // Breaks a tie in matched events; while it is absent, such a tie stays undecided.
    std::optional<double> mean_residual_sec;

    bool operator==(const PovVerified&) const = default;
};
JSON_RECORD_FORM(PovVerified);

struct PovMismatch {
    std::uint64_t matched_events = 0;
    std::uint64_t total_targets = 0;

    bool operator==(const PovMismatch&) const = default;
};
JSON_RECORD_FORM(PovMismatch);

struct PovInsufficientEvidence {
    InsufficientEvidenceReason reason = InsufficientEvidenceReason::TooFewApiEvents;
    std::uint64_t total_targets = 0;

    bool operator==(const PovInsufficientEvidence&) const = default;
};
JSON_RECORD_FORM(PovInsufficientEvidence);

/// Whether a recording was seen from an account's point of view.
using PovCheck = std::variant<PovPending, PovVerified, PovMismatch, PovInsufficientEvidence>;
JSON_UNION_FORM(PovCheck);

} // namespace quorvine::records
