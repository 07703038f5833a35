#pragma once

#include "platform/https.hpp"

// What the portable half of the seam and its two back ends ask of each other.
namespace quorvine::platform::https {

inline constexpr std::string_view session_failed = "WinHTTP セッション初期化に失敗しました";
inline constexpr std::string_view option_failed = "WinHTTP オプション設定失敗: ";
inline constexpr std::string_view headers_failed = "リクエストヘッダー設定失敗: ";
inline constexpr std::string_view send_failed = "HTTP 送信に失敗しました: ";
inline constexpr std::string_view receive_failed = "HTTP 応答受信に失敗しました: ";
inline constexpr std::string_view status_failed = "HTTP ステータス取得失敗: ";
inline constexpr std::string_view read_failed = "応答データ読込失敗: ";

/// Without line ends. The last one holds the bearer token.
std::vector<Secret> header_lines(const HttpsRequest& request);
bool bypasses_proxy(const HttpsRequest& request);

/// Passes over a line that is no header.
void add_reply_header(HttpsReply& reply, std::string_view line);
/// Fails when the body would then be over the request's limit.
Result<void> check_room(const HttpsRequest& request, const HttpsReply& reply, std::size_t further_bytes);

Result<HttpsReply> perform(const HttpsRequest& request);

} // namespace quorvine::platform::https
