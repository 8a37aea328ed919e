#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One HTTP(S) exchange run to its end on the calling thread: for worker threads only
// (service clients), never the main thread, which drives WebRequest instead. Certificates
// are checked, only http and https are spoken, redirects are not followed (a POST must
// not be replayed elsewhere), and the response body is bounded. A plain value: fill it,
// call Perform, read the outcome.
class HttpCall {
public:
    enum class Outcome { Success, ConnectionError, HttpError, TooLarge, Cancelled };

    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    float connectTimeoutSec = 10;
    // The whole exchange; 0 for none (streams), where only the stall timeout applies.
    float timeoutSec = 30;
    // No byte for this long fails the exchange.
    float stallTimeoutSec = 20;
    size_t maxResponseBytes = 1 << 20;
    // Set from another thread to end the exchange early (Outcome::Cancelled).
    const std::atomic<bool>* cancel = nullptr;
    // Streams: every chunk of the body as it arrives, in place of keeping it; return false
    // to end the exchange (Outcome::Cancelled).
    std::function<bool(std::string_view)> onData;

    // Keeps a connection open between the exchanges of one thread that sends many in a
    // row, so each does not pay for a new connection (and TLS handshake). Not shared
    // between threads.
    class Session {
    public:
        Session() = default;
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        friend class HttpCall;
        void* m_easy = nullptr;  // CURL*
    };
    Session* session = nullptr;

    struct Response {
        Outcome outcome = Outcome::ConnectionError;
        long status = 0;
        std::string body;
        // Empty on success; never holds request headers (they may carry keys).
        std::string error;
        // The Retry-After header in seconds, or -1.
        double retryAfterSec = -1;
        bool ok() const { return outcome == Outcome::Success; }
    };
    Response Perform() const;
};

}  // namespace engine
