/*
 * Performs one HTTPS exchange over WinHTTP, blocking the caller until the reply is complete.
 * Session, connection and request are opened in that order, each from the one before; then the
 * headers are added, the body is sent, and the reply's head is read before its body. WinHTTP
 * depends on this order. A failure to open a handle, to send or to receive ends the exchange with
 * a message for that step, and no handle outlives the call.
 */
#include "base/owned.hpp"
#include "base/scope_exit.hpp"
#include "base/text.hpp"
#include "platform/https/back_end.hpp"
#include "platform/windows/win32.hpp"

#include <winhttp.h>

namespace quorvine::platform::https {
namespace {

using Internet = Owned<void, ::WinHttpCloseHandle>;

Result<void> check_step(BOOL succeeded, std::string_view step) {
    if (succeeded)
        return {};
    // Read before anything else, since the calls below may overwrite it.
    const DWORD error = ::GetLastError();
    // Win32 errors are shown in their HRESULT form: 12002, which is 0x2EE2, becomes 0x80072EE2.
    const std::string code = fmt::format("0x{:08X}", 0x80070000 | (error & 0xFFFF));
    const std::string text = system_message(error);
    return fail(text.empty() ? fmt::format("{}{}", step, code) : fmt::format("{}{} ({})", step, text, code));
}

Result<Internet> own(HINTERNET handle, std::string_view failure) {
    if (!handle)
        return fail(std::string(failure));
    return Internet(handle);
}

Result<Internet> open_session(const HttpsRequest& request) {
    const DWORD access =
        bypasses_proxy(request) ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY;
    Internet session = TRY(
        own(::WinHttpOpen(widen(request.user_agent).c_str(), access, nullptr, nullptr, 0), session_failed));
    const auto ms = [](std::chrono::milliseconds limit) { return static_cast<int>(limit.count()); };
    const HttpsTimeouts& limits = request.timeouts;
    ::WinHttpSetTimeouts(session.get(), ms(limits.resolve), ms(limits.connect), ms(limits.send),
                         ms(limits.receive));
    return session;
}

Result<Internet> open_request(HINTERNET connection, const HttpsRequest& request) {
    Internet exchange = TRY(
        own(::WinHttpOpenRequest(connection, widen(request.method).c_str(), widen(request.url.target).c_str(),
                                 nullptr, nullptr, nullptr, WINHTTP_FLAG_SECURE),
            "HTTP リクエスト作成に失敗しました"));
    // With redirects disabled, a 302 comes back as an ordinary reply and no second request is made
    // for it.
    DWORD disabled = WINHTTP_DISABLE_REDIRECTS;
    TRY(check_step(
        ::WinHttpSetOption(exchange.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled),
        option_failed));
    // The wait for the reply's head has a limit of its own, whose 90 s would cut a longer one short.
    auto head_limit = static_cast<DWORD>(request.timeouts.receive.count());
    ::WinHttpSetOption(exchange.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &head_limit,
                       sizeof head_limit);
    return exchange;
}

Result<void> add_headers(HINTERNET exchange, const HttpsRequest& request) {
    for (const Secret& line : header_lines(request)) {
        // Converted in place, since `widen` would leave copies of the token behind.
        const std::string_view text = line.reveal();
        // The byte count is room enough, as UTF-8 never has fewer bytes than UTF-16 has units: `é`
        // takes 2 bytes and 1 unit, an emoji 4 bytes and 2 units. The buffer thus never grows,
        // which would leave an unwiped copy behind.
        const int size = static_cast<int>(text.size());
        std::wstring wide(text.size(), L'\0');
        // Declared after `wide`, so it runs while the buffer still exists, also when adding the
        // header fails.
        const ScopeExit wipe([&] { ::SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t)); });
        const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size);
        // The two flags together overwrite a header of the same name or add it where there is
        // none.
        TRY(check_step(::WinHttpAddRequestHeaders(exchange, wide.c_str(), length,
                                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE),
                       headers_failed));
    }
    return {};
}

Result<void> send(HINTERNET exchange, const HttpsRequest& request) {
    const auto size = static_cast<DWORD>(request.body ? request.body->size() : 0);
    // The parameter is not const, yet WinHTTP only reads from it. The bytes must stay in place
    // until the reply's head has arrived, which holds because `request` outlives the exchange.
    void* body = size > 0 ? const_cast<char*>(request.body->data()) : nullptr;
    return check_step(::WinHttpSendRequest(exchange, nullptr, 0, body, size, size, 0), send_failed);
}

Result<void> read_head(HINTERNET exchange, HttpsReply& reply) {
    TRY(check_step(::WinHttpReceiveResponse(exchange, nullptr), receive_failed));
    DWORD status = 0;
    DWORD size = sizeof status;
    TRY(check_step(::WinHttpQueryHeaders(exchange, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                         nullptr, &status, &size, nullptr),
                   status_failed));
    reply.status = static_cast<std::uint16_t>(status);

    // Without a buffer the query fails, but leaves the size it needs in bytes, not characters: 400
    // bytes make 200 characters of 2 bytes each.
    size = 0;
    ::WinHttpQueryHeaders(exchange, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr, nullptr, &size, nullptr);
    std::wstring wide(size / sizeof(wchar_t), L'\0');
    if (::WinHttpQueryHeaders(exchange, WINHTTP_QUERY_RAW_HEADERS_CRLF, nullptr, wide.data(), &size,
                              nullptr)) {
        // Taken as a C string, so that the NUL at the end of the buffer stays out of the last
        // line.
        const std::string head = narrow(wide.c_str());
        for (const std::string_view line : split_lines(head))
            add_reply_header(reply, line);
    }
    return {};
}

Result<void> read_body(HINTERNET exchange, const HttpsRequest& request, HttpsReply& reply) {
    while (true) {
        DWORD available = 0;
        TRY(check_step(::WinHttpQueryDataAvailable(exchange, &available), "応答データ確認失敗: "));
        if (available == 0)
            return {};
        // Asked before the body grows, so a refusal leaves it at the size it had.
        TRY(check_room(request, reply, available));
        const std::size_t before = reply.body.size();
        reply.body.resize(before + available);
        DWORD read = 0;
        TRY(check_step(::WinHttpReadData(exchange, reply.body.data() + before, available, &read),
                       read_failed));
        // A read may bring less than was announced: with 1000 bytes held, 500 available and 300
        // read, the body grows to 1500 and is cut back to 1300.
        reply.body.resize(before + read);
        if (read == 0)
            return {};
    }
}

} // namespace

Result<HttpsReply> perform(const HttpsRequest& request) {
    if (!request.ca_file.empty())
        return fail(fmt::format("{}CA ファイルは使えません", option_failed));
    // The three handles close in reverse order of declaration: request, connection, session.
    const Internet session = TRY(open_session(request));
    const Internet connection =
        TRY(own(::WinHttpConnect(session.get(), widen(request.url.host).c_str(), request.url.port, 0),
                "サーバーへの接続準備に失敗しました"));
    const Internet exchange = TRY(open_request(connection.get(), request));
    TRY(add_headers(exchange.get(), request));
    TRY(send(exchange.get(), request));
    HttpsReply reply;
    TRY(read_head(exchange.get(), reply));
    TRY(read_body(exchange.get(), request, reply));
    return reply;
}

} // namespace quorvine::platform::https
