/*
 * Chooses the Japanese sentence that the user sees for a failed operation.
 * `community_error_message` branches on the type of the error and hands service failures to
 * `failure_message` and browser errors to `callback_message`; both use `refusal_message` for
 * refusals. Texts carried by the errors are not quoted. The one value put into a sentence is the
 * wait of a rate limit.
 */
#include "auth/auth_error.hpp"

#include "base/overloaded.hpp"

namespace quorvine::auth {
namespace {

constexpr const char* default_message =
    "操作を完了できませんでした。接続を確かめて、もう一度お試しください。";

std::string refusal_message(const Refusal& refusal) {
    using enum Refusal::Kind;
    // Names every kind and has no `default`, so a compiler that checks enum switches can point out
    // a new kind without a sentence.
    switch (refusal.kind) {
    case InviteInvalid:
        return "登録の許可を確認できませんでした。管理者に確認して、もう一度 Google でログインしてください。";
    case CandidateInvalid:
        return "候補の期限が切れたか、すでに使われました。もう一度検索してください。";
    case AccountDeleted:
        return "このアカウントは退会済みです。";
    case Unauthorized:
        return "ログインの期限が切れました。もう一度ログインしてください。";
    case NotRegistered:
        return "この Riot ID は登録されていません。";
    case NotParticipant:
        return "選んでいる Riot ID が参加した試合を選んでください。";
    case AgeRequired:
        return "AI レビューには 18 歳以上の確認が必要です。";
    case ConsentRequired:
        return "Riot ID を登録するには、試合データの取得と保存への同意が必要です。";
    case Forbidden:
        return "この操作は管理者だけができます。";
    case AccountNotFound:
        return "その Riot ID が見つかりませんでした。名前とタグを確かめてください。";
    case RiotIdLimit:
        // The 5 is part of the fixed text, as are the 3 scenes below; neither comes from the
        // reply, so both must be kept in step with the service's limits.
        return "登録できる Riot ID は 5 件までです。";
    case ReviewOwnerRemoved:
        return "この試合の AI レビューは、外した Riot ID で作ったため表示できません。";
    case ReviewDataUnavailable:
        return "AI レビューに必要なラウンドの記録がありません。";
    case ReviewSceneLimit:
        return "この試合はすでに3場面の動画分析を受け付けています。";
    case ReviewQuota:
        return "今月の AI レビューは上限に達しました。";
    case RateLimited:
        if (refusal.retry_after)
            return fmt::format("操作の回数が上限に達しました。{} 秒ほど待ってから、もう一度お試しください。",
                               *refusal.retry_after);
        return "操作の回数が上限に達しました。少し待ってから、もう一度お試しください。";
    case BadGateway:
        return "Riot ID の確認先に接続できませんでした。少し待ってから、もう一度お試しください。";
    case ReviewUnavailable:
        return "AI レビューは一時的に使えません。";
    case Maintenance:
        return "サーバーはメンテナンス中です。しばらく待ってから、もう一度お試しください。";
    // These two have no sentence of their own and get the general one.
    case MatchNotFound:
    case MatchPending:
        break;
    }
    return default_message;
}

std::string failure_message(const ApiFailure& failure) {
    if (const auto* refusal = std::get_if<Refusal>(&failure))
        return refusal_message(*refusal);
    // `std::get` cannot throw here: the variant has two alternatives, and `Refusal` was handled
    // above.
    if (std::get<MatchDataError>(failure).kind == MatchDataError::Kind::InvalidRequest)
        return "入力内容を確かめて、もう一度お試しください。";
    return default_message;
}

std::string callback_message(const CallbackError& callback) {
    // The same word as the code in `refusal_rules`, so a declined invite reads the same whether
    // the browser or a call reports it.
    if (callback.error == "invite_invalid")
        return refusal_message({Refusal::Kind::InviteInvalid});
    return "Google ログインを完了できませんでした。ブラウザーの表示を確かめてください。";
}

} // namespace

std::string community_error_message(const AuthError& error) {
    using Text = std::string;
    // The last lambda takes the types without one of their own, here `ListenerFailure` and
    // `Cancelled`. The others win for their types because a non-template is preferred. A new error
    // type therefore compiles and gets the general sentence.
    return match(
        error, [](const LocalFailure&) -> Text { return "ログインの状態を確認できませんでした。"; },
        [](const ServiceUrlInvalid&) -> Text { return "Google ログインの接続先が正しくありません。"; },
        [](const BrowserFailure&) -> Text { return "既定のブラウザーを開けませんでした。"; },
        [](const NotSignedIn&) -> Text { return "Google でログインしてください。"; },
        [](const TimedOut&) -> Text {
            return "ログインを待つ時間が過ぎました。もう一度ログインしてください。";
        },
        [](const CallbackError& callback) { return callback_message(callback); },
        [](const Api& api) { return failure_message(api.failure); },
        [](const auto&) -> Text { return default_message; });
}

} // namespace quorvine::auth
