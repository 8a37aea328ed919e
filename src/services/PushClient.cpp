/*
 * Loops on a worker thread over connecting, reading and waiting: Run() opens a request whose data
 * callback hands the bytes to OnBytes(), which joins them into lines and passes parsed messages to
 * the handlers. When OnBytes() returns false the connection is given up, and the loop waits and
 * connects again. m_stop ends the loop and is watched by the request, the callback and the wait
 * alike.
 */
#include "services/PushClient.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/net/HttpCall.h"
#include "services/BackOff.h"

PushClient::PushClient(Options options, MessageHandler onMessage, OpenHandler onOpen)
    : m_options(std::move(options)), m_onMessage(std::move(onMessage)), m_onOpen(std::move(onOpen)) {
    // Started in the body, once the other members are built, because Run() uses them at once.
    m_thread = std::thread([this] { Run(); });
}

PushClient::~PushClient() { Stop(); }

bool PushClient::IsValidTopic(const std::string& topic) {
    if (topic.empty() || topic.size() > 64) return false;
    for (unsigned char c : topic)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

void PushClient::Stop() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that the wait in Run() cannot check the flag, miss the
        // notification and sleep on.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool PushClient::OnBytes(std::string_view bytes) {
    if (m_stop) return false;
    for (char c : bytes) {
        if (c != '\n') {
            m_line += c;
            if (m_line.size() > PushMessage::kMaxLineBytes) {
                engine::Log::Warning("Push: a message line is too long; reconnecting");
                m_line.clear();
                return false;
            }
            continue;
        }
        auto message = PushMessage::Parse(m_line);
        m_line.clear();
        if (!message) continue;
        if (message->event == "open" && !m_opened) {
            m_opened = true;
            if (m_onOpen) m_onOpen();
        } else if (message->event == "message") {
            // Only "message" events move the point the next connection resumes from.
            if (!message->id.empty()) m_lastId = message->id;
            if (m_onMessage) m_onMessage(*message);
        }
    }
    return true;
}

void PushClient::Run() {
    BackOff backOff(m_options.reconnectInitialSec, m_options.reconnectMaxSec);
    while (!m_stop) {
        engine::HttpCall call;
        call.url = m_options.serverUrl + "/" + m_options.topic + "/json";
        // Message ids are the server's; only plain ones go back into the address.
        if (!m_lastId.empty() && PushClient::IsValidTopic(m_lastId)) call.url += "?since=" + m_lastId;
        call.timeoutSec = 0;
        call.stallTimeoutSec = m_options.stallTimeoutSec;
        call.cancel = &m_stop;
        // Half a line left by a dropped connection must not be glued to the first line of the new
        // one.
        m_line.clear();
        m_opened = false;
        ++m_connections;
        call.onData = [this, &backOff](std::string_view bytes) {
            const bool wasOpen = m_opened;
            const bool go = OnBytes(bytes);
            // Reset only once the stream has reported "open", so a server that accepts and then
            // drops the connection still meets growing delays.
            if (!wasOpen && m_opened) backOff.Reset();
            return go;
        };
        const auto response = call.Perform();
        if (m_stop) break;
        const double delay = backOff.Next();
        char text[64];
        std::snprintf(text, sizeof text, "; reconnecting in %.1f s", delay);
        engine::Log::Info("Push: the message stream closed (" +
                          (response.error.empty() ? "end of stream" : response.error) + ")" + text);
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::duration<double>(delay), [this] { return m_stop.load(); });
    }
}
