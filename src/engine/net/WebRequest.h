#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// One GET of an http, https or file URL, advanced by Network::Update once per frame (never
// blocking it). Certificates are checked; redirects stay on http/https; a connection that
// cannot be made in `connectTimeoutSec`, or that moves no data for `stallTimeoutSec`,
// fails. An HTTP error status (400 and up) is an error and leaves no body, and so is a
// body larger than the request's byte limit (stopped as soon as it passes it). file:// URLs
// are read on a worker thread so a large file never stalls a frame. Made with Get(),
// held by whoever asked for it (and by Network while it runs); lives until both let go.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataError };
    // As much as the game reads back from a file (Files::kDefaultMaxBytes).
    static constexpr uint64_t kDefaultMaxBytes = uint64_t{64} << 20;

    static std::shared_ptr<WebRequest> Get(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before Send.
    void SetConnectTimeout(float seconds) { m_connectTimeoutSec = seconds; }
    void SetStallTimeout(float seconds) { m_stallTimeoutSec = seconds; }
    // 0: no limit on the whole transfer (the stall timeout still applies).
    void SetTimeout(float seconds) { m_timeoutSec = seconds; }
    // The largest body accepted; a larger one fails as a DataError.
    void SetMaxBytes(uint64_t bytes) { m_maxBytes = bytes; }
    // Refuses to connect to a loopback, private or link-local address, whatever name led
    // to it (a DNS answer or a redirect): the request fails as a ConnectionError.
    void SetPublicAddressesOnly(bool on) { m_publicOnly = on; }

    // True for a loopback, private, link-local, unspecified or carrier-grade NAT address
    // (IPv4, IPv6, and IPv4 mapped into IPv6).
    static bool IsPrivateAddress(const void* sockaddr);
    static bool IsPrivateAddressText(const std::string& numericHost);

    // Starts the transfer; it moves on with each Network::Update.
    void Send();
    // Stops it; the request is done with the error "Request aborted".
    void Abort();

    const std::string& url() const { return m_url; }
    bool isDone() const { return m_result != Result::InProgress; }
    Result result() const { return m_result; }
    // Empty on success.
    const std::string& error() const { return m_error; }
    // 0 until a status line arrives (and for file://).
    long responseCode() const { return m_responseCode; }
    // 0..1; 0 while the size is unknown, 1 when done.
    float downloadProgress() const;
    uint64_t downloadedBytes() const;
    // The body; empty unless the request succeeded.
    const std::vector<uint8_t>& data() const { return m_data; }
    std::string text() const { return std::string(m_data.begin(), m_data.end()); }

private:
    friend class Network;
    explicit WebRequest(std::string url) : m_url(std::move(url)) {}
    void StartHttp();
    void StartFile();
    // Called by Network when curl reports the transfer finished.
    void FinishHttp(int curlCode);
    void PollFile();
    void ReadSizes();
    void PollProgress();
    void Fail(Result result, std::string error);
    std::string TooLargeText() const;
    static size_t WriteBody(char* data, size_t size, size_t count, void* self);

    std::string m_url;
    float m_connectTimeoutSec = 15;
    float m_stallTimeoutSec = 30;
    float m_timeoutSec = 0;
    uint64_t m_maxBytes = kDefaultMaxBytes;
    bool m_publicOnly = false;
    bool m_refusedPrivate = false;
    bool m_bodyTooLarge = false;  // for file://, written by the worker before m_fileDone
    bool m_sent = false;
    Result m_result = Result::InProgress;
    std::string m_error;
    long m_responseCode = 0;
    std::vector<uint8_t> m_data;
    std::string m_statusLine;
    uint64_t m_expected = 0;
    uint64_t m_received = 0;
    double m_lastDataAt = 0;  // steady seconds of the last byte (or of the start)

    void* m_easy = nullptr;  // CURL*
    char m_curlError[256] = {};

    // file://: the worker fills m_fileData, then sets m_fileDone.
    std::thread m_worker;
    std::atomic<bool> m_fileDone{false};
    std::atomic<uint64_t> m_fileRead{0};
    std::atomic<uint64_t> m_fileSize{0};
    std::vector<uint8_t> m_fileData;
    std::string m_fileError;
};

}  // namespace engine
