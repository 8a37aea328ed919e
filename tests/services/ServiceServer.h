#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/ServeInBackground.h"

// A loopback stand-in for the studio's servers: a capture endpoint that stores what it
// takes (or answers 500, stalls, or cuts the answer), a remote-configuration document, the
// attribution postbacks and a push topic stream. Listens on a port the OS picks.
class ServiceServer {
public:
    // Applies to the capture endpoint alone. Events and keys are recorded in Ok mode only.
    enum class Mode { Ok, Error500, Stall, Close };

    ServiceServer() {
        m_server.Post("/batch/", [this](const httplib::Request& req, httplib::Response& res) {
            // Read once, so a test that changes the mode during a request cannot mix two
            // behaviours in one answer.
            const Mode mode = captureMode.load();
            if (mode == Mode::Error500) {
                res.status = 500;
                return;
            }
            if (mode == Mode::Stall) {
                std::unique_lock lock(m_mutex);
                // The wait gives up the mutex while it sleeps, so other handlers can go on.
                // Destruction ends it early; otherwise the 503 follows after 20 seconds.
                m_release.wait_for(lock, std::chrono::seconds(20), [this] { return m_stopping; });
                res.status = 503;
                return;
            }
            if (mode == Mode::Close) {
                // Headers promise a body that never comes.
                res.set_content_provider(1000, "application/json",
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            }
            auto body = nlohmann::json::parse(req.body, nullptr, false);
            std::lock_guard lock(m_mutex);
            apiKeys.push_back(body.value("api_key", ""));
            // Events grow by one entry for each item of the batch, while apiKeys grows by one for
            // each request.
            for (auto& e : body["batch"]) events.push_back(e);
            res.set_content("{\"status\":1}", "application/json");
        });
        m_server.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            // Counted whatever the status, so failed fetches show up here as well.
            ++configFetches;
            res.status = configStatus;
            if (!configRetryAfter.empty()) res.set_header("Retry-After", configRetryAfter);
            res.set_content(configBody, "application/json");
        });
        m_server.Get("/slowconfig", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            // Nothing but destruction cuts this wait short. The path ignores configStatus and
            // leaves configFetches as it is.
            m_release.wait_for(lock, std::chrono::milliseconds(800), [this] { return m_stopping; });
            res.set_content(configBody, "application/json");
        });
        m_server.Post(R"(/(install|event))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            // The authentication header is stored as the key. A body that is not JSON becomes a
            // discarded value instead of an exception.
            postbacks.push_back(
                {req.path, req.get_header_value("authentication"), nlohmann::json::parse(req.body, nullptr, false)});
            res.set_content("{}", "application/json");
        });
        m_server.Get(R"(/([A-Za-z0-9_-]+)/json)", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(m_mutex);
                ++pushConnections;
                // One entry for each connection, empty when the client sent no such parameter.
                pushSince.push_back(req.get_param_value("since"));
            }
            // The library calls this provider again and again until the sink is done; each call
            // waits briefly, then writes the lines queued meanwhile.
            res.set_chunked_content_provider("application/x-ndjson", [this](size_t, httplib::DataSink& sink) {
                std::unique_lock lock(m_mutex);
                // The flag is cleared when the stream is ended below, so a client that reconnects
                // gets an opening line again.
                if (!m_opened) {
                    m_opened = true;
                    const std::string open = "{\"id\":\"o1\",\"event\":\"open\",\"topic\":\"TestTopic\"}\n";
                    sink.write(open.data(), open.size());
                }
                // Publish does not signal the condition, so a new line can take about 50 ms to go
                // out.
                m_release.wait_for(lock, std::chrono::milliseconds(50));
                while (!pushLines.empty()) {
                    const std::string line = pushLines.front() + "\n";
                    pushLines.erase(pushLines.begin());
                    sink.write(line.data(), line.size());
                }
                // Queued lines have been written by now, so ending the stream does not lose them.
                // The drop request holds for one stream and is then used up.
                if (m_stopping || m_dropPush) {
                    m_dropPush = false;
                    m_opened = false;
                    sink.done();
                }
                return true;
            });
        });
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = ServeInBackground(m_server);
    }
    ~ServiceServer() {
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock, or a handler that has just checked the flag and is about to
            // sleep could miss the signal. The stop has to come before the join, because the
            // thread serves until then.
            m_stopping = true;
        }
        m_release.notify_all();
        m_server.stop();
        m_thread.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
    void Publish(const std::string& line) {
        std::lock_guard lock(m_mutex);
        // Give the line without a newline; the stream adds one.
        pushLines.push_back(line);
    }
    void DropPushStream() {
        std::lock_guard lock(m_mutex);
        m_dropPush = true;
    }
    std::vector<nlohmann::json> Events() {
        std::lock_guard lock(m_mutex);
        return events;
    }
    template <class Fn>
    auto Locked(Fn&& fn) {
        // The result is returned by value, so it stays usable after the lock is gone. `fn` must
        // not call Events, Publish or DropPushStream, as the mutex is not recursive.
        std::lock_guard lock(m_mutex);
        return fn();
    }

    int port = 0;
    std::atomic<Mode> captureMode{Mode::Ok};
    std::vector<nlohmann::json> events;
    std::vector<std::string> apiKeys;
    // Set these answer fields before a client starts: handlers read them under the lock, while
    // tests write them directly.
    int configStatus = 200;
    std::string configRetryAfter;
    std::string configBody = "{}";
    int configFetches = 0;
    struct Postback {
        std::string path, key;
        nlohmann::json body;
    };
    std::vector<Postback> postbacks;
    std::vector<std::string> pushLines;
    std::vector<std::string> pushSince;
    int pushConnections = 0;

private:
    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_stopping = false;
    bool m_opened = false;
    bool m_dropPush = false;
};

// A loopback port with nothing listening on it (a server that is down).
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The zeroed port asks the system for a free one, and getsockname reads back which it was.
    // There is no listen call, so nothing accepts connections.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    ::close(fd);
    // Port 1 is the fallback when the socket could not be bound.
    return bound ? ntohs(addr.sin_port) : 1;
}

inline std::string ClosedUrl() {
    std::string url = "http://127.0.0.1:";
    url.append(std::to_string(ClosedPort()));
    return url;
}
