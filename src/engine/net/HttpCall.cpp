/*
 * Runs one HTTP transfer to its end with curl's blocking easy interface and sorts the result into
 * one outcome. Perform sets up the handle and gives the callbacks a pointer to an Exchange on its
 * stack, where they fill the response and leave flags that say why they stopped. Those flags are
 * read before curl's own code, because a body callback that stops shows up there only as a write
 * error.
 */
#include "engine/net/HttpCall.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

namespace engine {

namespace {

struct Exchange {
    const HttpCall* call;
    HttpCall::Response* response;
    bool tooLarge = false;
    bool stoppedByReader = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    // A streaming call hands its chunks on and keeps none, so maxResponseBytes does not apply to
    // it.
    if (x->call->onData) {
        if (!x->call->onData(std::string_view(data, n))) {
            x->stoppedByReader = true;
            return 0;
        }
        return n;
    }
    // Checked before appending, so the body never grows past the limit. Returning less than was
    // given makes curl end the transfer.
    if (x->response->body.size() + n > x->call->maxResponseBytes) {
        x->tooLarge = true;
        return 0;
    }
    x->response->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    // Header names ignore case, hence the lowercase compare. "Retry-After: 120" gives 120, as
    // from_chars stops at the line ending; a date does not parse and leaves retryAfterSec at -1.
    constexpr std::string_view kRetry = "retry-after:";
    if (line.size() > kRetry.size()) {
        std::string head(line.substr(0, kRetry.size()));
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        if (head == kRetry) {
            auto value = line.substr(kRetry.size());
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            long seconds = -1;
            const auto res = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (res.ec == std::errc() && seconds >= 0) x->response->retryAfterSec = static_cast<double>(seconds);
        }
    }
    return n;
}

// A non-zero return makes curl end with CURLE_ABORTED_BY_CALLBACK, which Perform reports as
// Cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* x = static_cast<Exchange*>(user);
    return x->call->cancel && x->call->cancel->load() ? 1 : 0;
}

void GlobalInit() {
    static std::once_flag once;
    // Several worker threads may make their first call at once; one runs the init while the others
    // wait.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpCall::Session::~Session() {
    if (m_easy) curl_easy_cleanup(static_cast<CURL*>(m_easy));
}

HttpCall::Response HttpCall::Perform() const {
    Response response;
    GlobalInit();
    if (cancel && cancel->load()) {
        response.outcome = Outcome::Cancelled;
        response.error = "Request aborted";
        return response;
    }
    // With a session the handle is created on first use and stored back, and the session frees it;
    // without one it ends with this call.
    CURL* easy = session && session->m_easy ? static_cast<CURL*>(session->m_easy) : curl_easy_init();
    if (session) session->m_easy = easy;
    if (!easy) {
        response.error = "Cannot start a transfer";
        return response;
    }
    Exchange x{this, &response};
    char curlError[CURL_ERROR_SIZE] = {};
    curl_slist* list = nullptr;
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, STRUMLINE_PRODUCT_NAME "/" STRUMLINE_APP_VERSION);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutSec * 1000));
    if (timeoutSec > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSec * 1000));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Whole seconds and at least 1, because 0 would switch the check off: 0.4 rounds to 0 and
    // becomes 1.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, std::lround(stallTimeoutSec)));
    if (method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl does not copy these bytes, so body must stay unchanged until the transfer ends. The
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else if (method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &x);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &x);
    // curl calls the progress callback only when this is 0, and the cancel flag is read there.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &x);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError);

    const CURLcode code = curl_easy_perform(easy);
    // Has to come before the handle is reset or freed.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    // A session's handle forgets this exchange's options (they point at its locals) and
    // keeps the open connection.
    if (session)
        curl_easy_reset(easy);
    else
        curl_easy_cleanup(easy);
    curl_slist_free_all(list);

    if (x.tooLarge) {
        response.outcome = Outcome::TooLarge;
        response.error = "Response larger than " + std::to_string(maxResponseBytes) + " bytes";
        response.body.clear();
    } else if (x.stoppedByReader || code == CURLE_ABORTED_BY_CALLBACK) {
        response.outcome = Outcome::Cancelled;
        response.error = "Request aborted";
    } else if (code != CURLE_OK) {
        response.outcome = Outcome::ConnectionError;
        response.error = curlError[0] ? curlError : curl_easy_strerror(code);
        response.body.clear();
    } else if (response.status < 200 || response.status >= 300) {
        // Redirects are not followed, so a 302 lands here too. Unlike the connection error above,
        // this keeps the body.
        response.outcome = Outcome::HttpError;
        response.error = "HTTP error " + std::to_string(response.status);
    } else {
        response.outcome = Outcome::Success;
    }
    return response;
}

}  // namespace engine
