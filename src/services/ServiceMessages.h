#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Readers of what the service servers send. Both take untrusted bytes and either return a
// bounded, well-formed value or nothing; neither throws.

// A remote-configuration document: a JSON object whose members are the keys. Strings,
// numbers and booleans are kept as their text (as the getters convert them); nested
// values as their JSON text. At most kMaxKeys keys of kMaxKeyBytes, values of
// kMaxValueBytes.
struct RemoteConfigDocument {
    static constexpr size_t kMaxBytes = 256 << 10;
    static constexpr size_t kMaxKeys = 1000;
    static constexpr size_t kMaxKeyBytes = 256;
    static constexpr size_t kMaxValueBytes = 16 << 10;
    std::map<std::string, std::string> values;

    static std::optional<RemoteConfigDocument> Parse(std::string_view text);
};

// One line of an ntfy-compatible JSON message stream. `event` is "message", "open",
// "keepalive" or "poll_request"; only messages carry the rest.
struct PushMessage {
    static constexpr size_t kMaxLineBytes = 64 << 10;
    std::string event;
    std::string id;
    std::string topic;
    std::string title;                                      // notification title
    std::string body;                                       // notification body (the stream's "message")
    std::string link;                                       // the stream's "click"
    std::vector<std::pair<std::string, std::string>> data;  // the stream's "data" object
    bool hasNotification() const { return !title.empty() || !body.empty(); }

    static std::optional<PushMessage> Parse(std::string_view line);
};
