#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "services/ServiceMessages.h"

// The push-messaging module: a subscription to one topic on an ntfy-compatible server
// (GET <server>/<topic>/json, one JSON message per line), held open by a worker thread
// and reopened with growing, jittered delays when it drops, asking for what was missed
// since the last message seen. Callbacks run on the worker; the owner moves them to the
// main thread. Owned by ServiceClients from the push module's switch-on to exit.
class PushClient {
public:
    struct Options {
        std::string serverUrl;
        std::string topic;
        double reconnectInitialSec = 1;
        double reconnectMaxSec = 60;
        // The server sends a keepalive every 45 s or so; twice that without a byte is a
        // dead connection.
        float stallTimeoutSec = 90;
    };
    using MessageHandler = std::function<void(const PushMessage&)>;
    using OpenHandler = std::function<void()>;

    PushClient(Options options, MessageHandler onMessage, OpenHandler onOpen);
    ~PushClient();
    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;

    // Topic names as ntfy takes them: 1-64 of A-Z a-z 0-9 _ -.
    static bool IsValidTopic(const std::string& topic);
    void Stop();
    int connections() const { return m_connections; }

private:
    void Run();
    bool OnBytes(std::string_view bytes);

    Options m_options;
    MessageHandler m_onMessage;
    OpenHandler m_onOpen;
    std::string m_line;
    std::string m_lastId;
    bool m_opened = false;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};
