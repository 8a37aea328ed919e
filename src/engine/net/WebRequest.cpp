#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/net/Network.h"
#include "engine/platform/Files.h"

namespace engine {

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

}  // namespace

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
        StartFile();
    } else if (lower.starts_with("http://") || lower.starts_with("https://")) {
        StartHttp();
    } else {
        Fail(Result::ConnectionError, "Unsupported protocol");
        return;
    }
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
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(m_stallTimeoutSec + 0.5f)));
    if (m_timeoutSec > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeoutSec * 1000));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // A declared length over the limit is refused before any of the body arrives.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &m_statusLine);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_curlError);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) Fail(Result::ConnectionError, "Cannot start a transfer");
}

void WebRequest::ReadSizes() {
    curl_off_t got = 0, expected = -1;
    curl_easy_getinfo(m_easy, CURLINFO_SIZE_DOWNLOAD_T, &got);
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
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
        curl_multi_remove_handle(static_cast<CURLM*>(Network::Multi()), m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
        char text[64];
        std::snprintf(text, sizeof text, "Transfer stalled: no data for %.1f s", m_stallTimeoutSec);
        Fail(Result::ConnectionError, text);
    }
}

void WebRequest::FinishHttp(int curlCode) {
    ReadSizes();
    const long status = m_responseCode;
    curl_multi_remove_handle(static_cast<CURLM*>(Network::Multi()), m_easy);
    curl_easy_cleanup(m_easy);
    m_easy = nullptr;
    if (m_bodyTooLarge || curlCode == CURLE_FILESIZE_EXCEEDED) {
        Fail(Result::DataError, TooLargeText());
        return;
    }
    if (curlCode != CURLE_OK) {
        const std::string detail = m_curlError[0] ? m_curlError : curl_easy_strerror(static_cast<CURLcode>(curlCode));
        Fail(curlCode == CURLE_PARTIAL_FILE || curlCode == CURLE_RECV_ERROR ? Result::DataError
                                                                            : Result::ConnectionError,
             detail);
        return;
    }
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
    if (m_worker.joinable()) m_worker.join();
    if (m_easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(Network::Multi()), m_easy);
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    Fail(Result::ConnectionError, "Request aborted");
    Network::Remove(this);
}

void WebRequest::Fail(Result result, std::string error) {
    m_result = result;
    m_error = std::move(error);
    m_data.clear();
    m_data.shrink_to_fit();
}

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    if (m_expected == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(m_received) / static_cast<double>(m_expected)));
}

uint64_t WebRequest::downloadedBytes() const { return m_received; }

}  // namespace engine
