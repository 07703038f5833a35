/*
 * Lets an administrator manage invites and the e-mail addresses allowed to join in. Each action
 * first passes require_administrator, then validates its text and numbers if it has such input,
 * and then calls the community manager with the job permit still held. reply_of turns the outcome
 * into data or an error, and commits the account state only after a failure.
 */
#include "account/actions/action_job.hpp"
#include "account/session/commit.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "json/json.hpp"

namespace quorvine::account {
namespace {

// Judges the user as captured when the action began. The offline test comes first, so an
// administrator without a connection is told to reconnect, not that the right is missing.
Result<void> require_administrator(const ActionJob& job) {
    if (job.user.offline_since)
        return fail("接続を再確認してから管理操作を行ってください。");
    if (!job.user.is_admin)
        return refuse(auth::Refusal{auth::Refusal::Kind::Forbidden});
    return {};
}

/// A refusal may have ended the session or the user's rights, so a failure is committed.
template <class T>
Result<T> reply_of(const ActionJob& job, auth::AuthResult<T> outcome) {
    // Reading error() without a test relies on commit_after failing whenever it is given a failed
    // outcome.
    if (!outcome)
        return fail(commit_after(job.state, outcome).error());
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(*outcome);
}

// Looks for C0 controls, DEL, C1 controls and the Unicode line and paragraph separators. Each of
// these is a single UTF-16 unit, and surrogate halves fall in none of the ranges, so testing unit
// by unit is enough.
bool has_control_or_line_break(std::string_view text) {
    return std::ranges::any_of(utf8_to_utf16(text), [](char16_t unit) {
        return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029;
    });
}

Result<std::string_view> validate_invite_label(std::string_view label) {
    // Tested before trimming, so a line break at either end is refused and not silently removed.
    if (has_control_or_line_break(label))
        return fail("メモには改行や制御文字を使えません。");
    label = trim(label);
    // The limit applies to the trimmed text: 50 characters pass, 51 fail, and an empty label is
    // allowed.
    if (count_characters(label) > 50)
        return fail("メモは 50 文字までで指定してください。");
    return label;
}

Result<std::string_view> validate_email(std::string_view email) {
    if (has_control_or_line_break(email))
        return fail("メールアドレスには改行や制御文字を使えません。");
    email = trim(email);
    if (email.empty() || count_characters(email) > 320)
        return fail("メールアドレスは 1〜320 文字で入力してください。");
    // Only the two sides of the split must be non-empty; the domain is not examined further.
    const std::optional<TextPair> parts = split_last(email, "@");
    if (!parts || parts->first.empty() || parts->second.empty())
        return fail("メールアドレスは「名前@ドメイン」の形で入力してください。");
    return email;
}

} // namespace

CommunityActionResult carry_out(const ActionJob& job, const community::AdminListInvites&) {
    TRY(require_administrator(job));
    return json::to_value(TRY(reply_of(job, job.state.community.admin_list_invites())));
}

CommunityActionResult carry_out(const ActionJob& job, const community::AdminCreateInvite& action) {
    TRY(require_administrator(job));
    // 8760 hours are 365 days. Both ends of each range are allowed.
    if (action.seats < 1 || action.seats > 100 || action.hours < 1 || action.hours > 8760)
        return fail("席は 1〜100、期限は 1〜8760 時間で指定してください。");
    const std::string_view label = TRY(validate_invite_label(action.label));
    const auth::CreatedInvite created =
        TRY(reply_of(job, job.state.community.admin_create_invite(action.seats, action.hours, label)));
    // The reply carries the invite code in clear, beside the invite's own data.
    return json::Object{{"code", created.code.reveal()}, {"invite", json::to_value(created.invite)}};
}

CommunityActionResult carry_out(const ActionJob& job, const community::AdminRevokeInvite& action) {
    TRY(require_administrator(job));
    return json::to_value(TRY(reply_of(job, job.state.community.admin_revoke_invite(action.id))).invite);
}

CommunityActionResult carry_out(const ActionJob& job, const community::AdminListAllowedEmails&) {
    TRY(require_administrator(job));
    return json::to_value(TRY(reply_of(job, job.state.community.admin_list_allowed_emails())));
}

CommunityActionResult carry_out(const ActionJob& job, const community::AdminAddAllowedEmail& action) {
    TRY(require_administrator(job));
    const std::string_view email = TRY(validate_email(action.email));
    const std::string_view label = TRY(validate_invite_label(action.label));
    return json::to_value(TRY(reply_of(job, job.state.community.admin_add_allowed_email(email, label))));
}

CommunityActionResult carry_out(const ActionJob& job, const community::AdminRemoveAllowedEmail& action) {
    TRY(require_administrator(job));
    TRY(reply_of(job, job.state.community.admin_remove_allowed_email(action.id)));
    return std::nullopt;
}

} // namespace quorvine::account
