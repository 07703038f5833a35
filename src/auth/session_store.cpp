#include "auth/session_store.hpp"

#include "auth/secret_json.hpp"
#include "base/scope_exit.hpp"
#include "platform/credentials.hpp"
#include "json/table.hpp"

namespace quorvine::auth {
namespace {

template <class T>
AuthResult<T> as_local(Result<T> result, std::string_view context) {
    if (!result)
        return fail(LocalFailure{fmt::format("{}{}", context, result.error())});
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(*result);
}

} // namespace

JSON_RECORD(CommunityStoredSession, JSON_FIELD(token), JSON_FIELD(user_id), JSON_FIELD(expires_at),
            JSON_FIELD(last_server_verified_at))

AuthResult<std::optional<CommunityStoredSession>> CredentialSessionStore::load() {
    const std::optional<Secret> text =
        TRY(as_local(platform::read_credential(target_), "資格情報の読み込みに失敗しました: "));
    if (!text || text->empty())
        return std::nullopt;
    return TRY(as_local(parse_secret_json<CommunityStoredSession>(text->reveal()),
                        "保存済みセッションの復元に失敗しました: "));
}

AuthResult<void> CredentialSessionStore::save(const CommunityStoredSession& session) {
    std::string text = json::to_compact(session);
    const ScopeExit wipe([&] { wipe_secret(text); });
    if (text.size() > platform::max_credential_bytes)
        return fail(
            LocalFailure{fmt::format("セッションサイズが Windows 資格情報の上限（{} バイト）を超えています",
                                     platform::max_credential_bytes)});
    return as_local(platform::write_credential(target_, "quorvine", text), "資格情報の保存に失敗しました: ");
}

AuthResult<void> CredentialSessionStore::clear() {
    return as_local(platform::delete_credential(target_), "資格情報の削除に失敗しました: ");
}

} // namespace quorvine::auth
