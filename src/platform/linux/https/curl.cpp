#include "base/owned.hpp"
#include "platform/https/back_end.hpp"

#include <curl/curl.h>

#include <cstring>

namespace quorvine::platform::https {
namespace {

using Clock = std::chrono::steady_clock;

void wipe_and_free(curl_slist* lines) {
    for (const curl_slist* line = lines; line != nullptr; line = line->next)
        ::explicit_bzero(line->data, std::strlen(line->data));
    curl_slist_free_all(lines);
}

using HeaderList = Owned<curl_slist, wipe_and_free>;

Result<HeaderList> make_header_list(const HttpsRequest& request) {
    std::vector<Secret> lines = header_lines(request);
    // A name without a value keeps libcurl from sending its own header of that name.
    for (const char* name : {"Accept", "Content-Type", "Expect"})
        if (!http::find_header(request.headers, name))
            lines.emplace_back(fmt::format("{}:", name));
    HeaderList list;
    for (const Secret& line : lines) {
        curl_slist* first = curl_slist_append(list.get(), line.reveal().data());
        if (!first)
            return fail(fmt::format("{}{}", headers_failed, curl_easy_strerror(CURLE_OUT_OF_MEMORY)));
        if (!list)
            list.reset(first);
    }
    return list;
}

/// Collects the reply, and times the sending and the receiving, for which libcurl has no limits.
class Transfer {
public:
    explicit Transfer(const HttpsRequest& request) : request_(request) {}

    static int on_connected(void* self, char*, char*, int, int) {
        auto& transfer = *static_cast<Transfer*>(self);
        transfer.enter(transfer.body_size() > 0 ? Phase::Sending : Phase::Waiting);
        return CURL_PREREQFUNC_OK;
    }

    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
        auto& transfer = *static_cast<Transfer*>(self);
        if (transfer.phase_ == Phase::Sending && std::exchange(transfer.sent_, sent) != sent)
            transfer.enter(sent < transfer.body_size() ? Phase::Sending : Phase::Waiting);
        return transfer.has_stalled() ? 1 : 0;
    }

    static std::size_t on_header(char* bytes, std::size_t, std::size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const std::string_view line(bytes, count);
        if (line.starts_with("HTTP/")) // what came before was an interim answer, or the proxy's
            transfer.reply_.headers.clear();
        else
            add_reply_header(transfer.reply_, line);
        transfer.enter(line == "\r\n" ? Phase::Reading : Phase::Waiting);
        return count;
    }

    static std::size_t on_body(char* bytes, std::size_t, std::size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        transfer.room_ = check_room(transfer.request_, transfer.reply_, count);
        if (!transfer.room_)
            return 0;
        transfer.reply_.body.append(bytes, count);
        transfer.enter(Phase::Reading);
        return count;
    }

    curl_off_t body_size() const { return request_.body ? std::ssize(*request_.body) : 0; }

    Result<HttpsReply> run(CURL* handle) {
        const CURLcode code = curl_easy_perform(handle);
        TRY(room_);
        if (code != CURLE_OK)
            return failure(code == CURLE_ABORTED_BY_CALLBACK ? CURLE_OPERATION_TIMEDOUT : code);
        long status = 0;
        if (const CURLcode queried = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status))
            return fail(fmt::format("{}{}", status_failed, curl_easy_strerror(queried)));
        reply_.status = static_cast<std::uint16_t>(status);
        return std::move(reply_);
    }

private:
    enum class Phase { Connecting, Sending, Waiting, Reading };

    void enter(Phase phase) {
        phase_ = phase;
        last_activity_ = Clock::now();
    }

    bool has_stalled() const {
        const auto limit = phase_ == Phase::Sending ? request_.timeouts.send : request_.timeouts.receive;
        return phase_ != Phase::Connecting && Clock::now() - last_activity_ > limit;
    }

    tl::unexpected<Error> failure(CURLcode code) const {
        const std::string_view step = phase_ == Phase::Reading   ? read_failed
                                      : phase_ == Phase::Waiting ? receive_failed
                                                                 : send_failed;
        return fail(fmt::format("{}{} ({})", step, curl_easy_strerror(code), static_cast<int>(code)));
    }

    const HttpsRequest& request_;
    HttpsReply reply_;
    Result<void> room_;
    Phase phase_ = Phase::Connecting;
    Clock::time_point last_activity_;
    curl_off_t sent_ = 0;
};

/// Remembers the first option that was refused.
struct Options {
    CURL* handle;
    CURLcode first_failure = CURLE_OK;

    template <class Value>
    void set(CURLoption option, Value value) {
        if (first_failure == CURLE_OK)
            first_failure = curl_easy_setopt(handle, option, value);
    }
};

void set_connection(Options& options, const HttpsRequest& request) {
    options.set(CURLOPT_URL, request.url.text().c_str());
    options.set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
    options.set(CURLOPT_NOSIGNAL, 1L);
    options.set(CURLOPT_CONNECTTIMEOUT_MS,
                long{(request.timeouts.resolve + request.timeouts.connect).count()});
    if (bypasses_proxy(request))
        options.set(CURLOPT_PROXY, "");
    if (!request.ca_file.empty()) {
        options.set(CURLOPT_CAINFO, request.ca_file.c_str());
        options.set(CURLOPT_CAPATH, nullptr);
    }
}

void set_message(Options& options, const HttpsRequest& request, const HeaderList& headers) {
    options.set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    options.set(CURLOPT_USERAGENT, request.user_agent.c_str());
    options.set(CURLOPT_HTTPHEADER, headers.get());
    if (request.body || request.method == "POST") {
        options.set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{request.body ? std::ssize(*request.body) : 0});
        options.set(CURLOPT_POSTFIELDS, request.body ? request.body->data() : "");
    }
}

void set_callbacks(Options& options, Transfer& transfer) {
    options.set(CURLOPT_PREREQFUNCTION, &Transfer::on_connected);
    options.set(CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    options.set(CURLOPT_HEADERFUNCTION, &Transfer::on_header);
    options.set(CURLOPT_WRITEFUNCTION, &Transfer::on_body);
    for (const CURLoption data :
         {CURLOPT_PREREQDATA, CURLOPT_XFERINFODATA, CURLOPT_HEADERDATA, CURLOPT_WRITEDATA})
        options.set(data, &transfer);
    options.set(CURLOPT_NOPROGRESS, 0L);
}

} // namespace

Result<HttpsReply> perform(const HttpsRequest& request) {
    static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
    const HeaderList headers = TRY(make_header_list(request));
    Transfer transfer(request);
    const Owned<CURL, curl_easy_cleanup> handle(initialized == CURLE_OK ? curl_easy_init() : nullptr);
    if (!handle)
        return fail(std::string(session_failed));

    Options options{handle.get()};
    set_connection(options, request);
    set_message(options, request, headers);
    set_callbacks(options, transfer);
    if (options.first_failure != CURLE_OK)
        return fail(fmt::format("{}{}", option_failed, curl_easy_strerror(options.first_failure)));
    return transfer.run(handle.get());
}

} // namespace quorvine::platform::https
