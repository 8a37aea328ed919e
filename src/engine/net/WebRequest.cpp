/*
 * Loads the contents of an http, https or file URL into memory while its owner polls. Send picks
 * the path by scheme: HTTP goes to an easy handle on Network's multi handle, a file to a worker
 * thread of its own. Network's update then calls PollProgress or PollFile, and FinishHttp once
 * curl reports the end. Failures go through Fail. Both curl and the worker use the request by raw
 * pointer, so they must be finished with it before it is destroyed.
 */
#include "engine/net/WebRequest.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/SteadyClock.h"
#include "engine/net/Network.h"
#include "engine/platform/Files.h"

namespace engine {

namespace {

// curl calls this for each header line; returning less than the full size would end the transfer.
size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    const std::string line(data, size * count);
    // After redirects, the last status line is the one that counts.
    if (line.starts_with("HTTP/")) {
        auto* status = static_cast<std::string*>(user);
        *status = line;
        while (!status->empty() && (status->back() == '\r' || status->back() == '\n')) status->pop_back();
    }
    return size * count;
}

// The path of a file:// URL, percent-decoded; nothing for another host or a bad URL.
std::optional<std::string> FilePath(const std::string& url, std::string& error) {
    CURLU* u = curl_url();
    std::optional<std::string> out;
    // Callers often glue "file://" to a plain path, spaces and all.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK) {
        error = "Malformed URL";
    } else {
        char* host = nullptr;
        // A missing or empty host and "localhost" all mean this machine.
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && host[0] &&
            std::strcmp(host, "localhost") != 0) {
            error = "file:// URLs must name a local file";
        } else {
            char* path = nullptr;
            if (curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK && path)
                out = path;
            else
                error = "Malformed URL";
            curl_free(path);
        }
        curl_free(host);
    }
    curl_url_cleanup(u);
    return out;
}

// Connects only to public addresses; `refused` is the request's flag, for its error text.
curl_socket_t OpenPublicSocket(void* refused, curlsocktype, curl_sockaddr* address) {
    // curl passes the resolved address just before it opens the socket, so a public name or a
    // redirect that leads to a private address is tested as well.
    if (WebRequest::IsPrivateAddress(&address->addr)) {
        *static_cast<bool*>(refused) = true;
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype, address->protocol);
}

}  // namespace

bool WebRequest::IsPrivateAddress(const void* address) {
    const auto* sa = static_cast<const sockaddr*>(address);
    if (sa->sa_family == AF_INET) {
        const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
        // Compares leading bits in host byte order. 0xAC1 is a first octet of 172 with a second of
        // 16 to 31, 0xC0A8 is 192 then 168, and 0xA9FE is 169 then 254. The last test compares ten
        // bits with 401: a first octet of 100 with a second of 64 to 127.
        return (a >> 24) == 127 || (a >> 24) == 10 || (a >> 24) == 0 || (a >> 20) == 0xAC1 || (a >> 16) == 0xC0A8 ||
               (a >> 16) == 0xA9FE || (a >> 22) == (100u << 2 | 1);
    }
    if (sa->sa_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr;
        const uint8_t* b = v6.s6_addr;
        // A mapped address carries IPv4 in its last four bytes and is judged by the IPv4 ranges;
        // the tests below would take a mapped loopback address for public.
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            sockaddr_in v4{};
            v4.sin_family = AF_INET;
            std::memcpy(&v4.sin_addr, b + 12, 4);
            return IsPrivateAddress(&v4);
        }
        // Fifteen zero bytes and then 0 or 1 are the unspecified and loopback addresses. The
        // first-byte mask accepts FC and FD; FE with a second byte of 80 to BF is link-local.
        const bool zeroHead = std::all_of(b, b + 15, [](uint8_t x) { return x == 0; });
        return (zeroHead && (b[15] == 1 || b[15] == 0)) || (b[0] & 0xFE) == 0xFC ||
               (b[0] == 0xFE && (b[1] & 0xC0) == 0x80);
    }
    // Anything but IP (a Unix socket) is local by nature.
    return true;
}

// Judges literal addresses only and looks nothing up: a host name gives false, which does not mean
// that it resolves to a public address.
bool WebRequest::IsPrivateAddressText(const std::string& host) {
    sockaddr_in v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        // With the family left at zero, IsPrivateAddress would take its non-IP path and answer
        // true for any address.
        v4.sin_family = AF_INET;
        return IsPrivateAddress(&v4);
    }
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        return IsPrivateAddress(&v6);
    }
    return false;
}

// Keeps the stored size within m_maxBytes, so the subtraction does not wrap. With a limit of 100
// and 90 bytes stored, a chunk of 10 fits and one of 11 is refused whole.
size_t WebRequest::WriteBody(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const size_t n = size * count;
    // Returning less than was given makes curl end the transfer with a write error.
    if (n > r->m_maxBytes - r->m_data.size()) {
        r->m_bodyTooLarge = true;
        return 0;
    }
    r->m_data.insert(r->m_data.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
    return n;
}

std::string WebRequest::TooLargeText() const { return "Response larger than " + std::to_string(m_maxBytes) + " bytes"; }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() {
    // The worker writes into this object, and destroying a joinable std::thread would end the
    // program.
    if (m_worker.joinable()) m_worker.join();
    if (m_easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(Network::Multi()), m_easy);
        curl_easy_cleanup(m_easy);
    }
}

void WebRequest::Send() {
    if (m_sent) return;
    m_sent = true;
    std::string lower = m_url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.starts_with("file://")) {
        if (m_publicOnly) {
            Fail(Result::ConnectionError, "Refused: a local file");
            return;
        }
        StartFile();
    } else if (lower.starts_with("http://") || lower.starts_with("https://")) {
        StartHttp();
    } else {
        Fail(Result::ConnectionError, "Unsupported protocol");
        return;
    }
    // A start that failed is already done and needs no polling. Otherwise Network's shared_ptr
    // keeps the request alive until it ends, even if the caller lets go.
    if (!isDone()) Network::Add(shared_from_this());
}

void WebRequest::StartHttp() {
    CURL* easy = curl_easy_init();
    CURLM* multi = static_cast<CURLM*>(Network::Multi());
    if (!easy) {
        Fail(Result::ConnectionError, "Cannot start a transfer");
        return;
    }
    m_easy = easy;
    // Starts the stall clock now, so time spent connecting counts towards it.
    m_lastDataAt = SteadySeconds();
    curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, STRUMLINE_PRODUCT_NAME "/" STRUMLINE_APP_VERSION);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeoutSec * 1000));
    // Less than one byte a second for the whole stall window counts as stalled.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounds to whole seconds with a floor of 1, since 0 would turn the check off: 2.5 gives 3 and
    // 0.3 gives 1.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(m_stallTimeoutSec + 0.5f)));
    if (m_timeoutSec > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeoutSec * 1000));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // A declared length over the limit is refused before any of the body arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &m_statusLine);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_curlError);
    if (m_publicOnly) {
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenPublicSocket);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &m_refusedPrivate);
    }
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) Fail(Result::ConnectionError, "Cannot start a transfer");
}

void WebRequest::ReadSizes() {
    curl_off_t got = 0, expected = -1;
    curl_easy_getinfo(m_easy, CURLINFO_SIZE_DOWNLOAD_T, &got);
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    // curl reports -1 for an unknown length; it becomes 0, which downloadProgress takes as
    // unknown.
    m_received = static_cast<uint64_t>(std::max<curl_off_t>(0, got));
    m_expected = static_cast<uint64_t>(std::max<curl_off_t>(0, expected));
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &m_responseCode);
}

void WebRequest::PollProgress() {
    const uint64_t before = m_received;
    ReadSizes();
    const double now = SteadySeconds();
    if (m_received != before) m_lastDataAt = now;
    // curl's own low-speed check averages over several seconds, so a transfer that stalls
    // after a burst would linger well past the stall timeout.
    if (now - m_lastDataAt > m_stallTimeoutSec) {
        // The easy handle has to leave the multi handle before it is freed. Nulling m_easy then
        // keeps the destructor from freeing it again.
        curl_multi_remove_handle(static_cast<CURLM*>(Network::Multi()), m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
        char text[64];
        std::snprintf(text, sizeof text, "Transfer stalled: no data for %.1f s", m_stallTimeoutSec);
        Fail(Result::ConnectionError, text);
    }
}

void WebRequest::FinishHttp(int curlCode) {
    // Reads its numbers from the handle, so it must come before the cleanup below.
    ReadSizes();
    const long status = m_responseCode;
    curl_multi_remove_handle(static_cast<CURLM*>(Network::Multi()), m_easy);
    curl_easy_cleanup(m_easy);
    m_easy = nullptr;
    // Tested first, because a body cut off by WriteBody arrives as a plain write error; a declared
    // length over the limit has its own code.
    if (m_bodyTooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
        Fail(Result::DataError, TooLargeText());
        return;
    }
    // The flag alone is not enough: after one refused address curl may try another and succeed.
    if (m_refusedPrivate && curlCode != CURLE_OK) {
        Fail(Result::ConnectionError, "Refused: the address is loopback, private or link-local");
        return;
    }
    if (curlCode != CURLE_OK) {
        const std::string detail = m_curlError[0] ? m_curlError : curl_easy_strerror(static_cast<CURLcode>(curlCode));
        Fail(curlCode == CURLE_PARTIAL_FILE || curlCode == CURLE_RECV_ERROR ? Result::DataError
                                                                            : Result::ConnectionError,
             detail);
        return;
    }
    // Fail drops the body of an error response. A status below 400, such as 304, counts as
    // success.
    if (status >= 400) {
        Fail(Result::ProtocolError, m_statusLine.empty() ? "HTTP error " + std::to_string(status) : m_statusLine);
        return;
    }
    m_result = Result::Success;
}

void WebRequest::StartFile() {
    std::string error;
    const auto path = FilePath(m_url, error);
    if (!path) {
        Fail(Result::ConnectionError, error);
        return;
    }
    // The path is copied into the thread, as the local one is gone once StartFile returns.
    // m_fileDone is set last, so PollFile takes the data or the error only when the worker has
    // finished with them.
    m_worker = std::thread([this, p = *path] {
        // Files::Read opens without blocking and takes regular files only, so a named pipe
        // cannot hold the open (and whoever joins this thread) for ever.
        FileBytes read = Files::Read(p, m_maxBytes);
        if (read) {
            m_fileSize = read.bytes.size();
            m_fileData = std::move(read.bytes);
            m_fileRead = m_fileData.size();
        } else {
            m_bodyTooLarge = read.error == FileError::TooLarge;
            m_fileError =
                (read.error == FileError::TooLarge ? TooLargeText() + ": " : "Cannot read file ") + read.message;
        }
        m_fileDone = true;
    });
}

void WebRequest::PollFile() {
    m_received = m_fileRead;
    m_expected = m_fileSize;
    if (!m_fileDone) return;
    m_worker.join();
    if (!m_fileError.empty()) {
        Fail(m_bodyTooLarge ? Result::DataError : Result::ConnectionError, m_fileError);
        return;
    }
    m_data = std::move(m_fileData);
    m_received = m_expected = m_data.size();
    m_result = Result::Success;
}

void WebRequest::Abort() {
    if (isDone()) return;
    // The read has no way to be interrupted, so this waits for it to finish.
    if (m_worker.joinable()) m_worker.join();
    if (m_easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(Network::Multi()), m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    Fail(Result::ConnectionError, "Request aborted");
    // Comes last, because dropping Network's shared_ptr may destroy this request.
    Network::Remove(this);
}

void WebRequest::Fail(Result result, std::string error) {
    m_result = result;
    m_error = std::move(error);
    // A failed request keeps no partial body.
    m_data.clear();
    m_data.shrink_to_fit();
}

// A finished request reports 1 even if it failed; until then an unknown size reports 0. With 300
// of 1200 bytes the result is 0.25, and the cap covers more bytes arriving than were announced.
float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    if (m_expected == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(m_received) / static_cast<double>(m_expected)));
}

uint64_t WebRequest::downloadedBytes() const { return m_received; }

}  // namespace engine
