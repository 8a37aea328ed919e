/*
 * Turns bytes from the servers into bounded values in the same steps for both formats: check the
 * size, check the nesting, parse without exceptions, then copy out the accepted members. Input
 * that fails as a whole gives nullopt, while a single unsuitable member is skipped, emptied or cut
 * short.
 */
#include "services/ServiceMessages.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Text of a scalar, or the JSON text of anything else.
template <class Json>
std::string ValueText(const Json& v) {
    // Strings come out without their quotes, true as "true" and a list as "[1,2]". The replace
    // handler matters because dump() would otherwise throw on invalid UTF-8.
    if (v.is_string()) return v.template get<std::string>();
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string StringField(const nlohmann::ordered_json& object, const char* name, size_t maxBytes) {
    auto it = object.find(name);
    // A missing member and one of another type look the same to the caller: empty text.
    if (it == object.end() || !it->is_string()) return {};
    std::string s = it->get<std::string>();
    if (s.size() > maxBytes) s.resize(maxBytes);
    return s;
}

// The parser recurses per level of nesting: refuse deep input before it can exhaust the stack.
bool NestingWithin(std::string_view text, int maxDepth) {
    // Counts open brackets outside strings: with maxDepth 2, "[[1]]" passes and "[[[" is refused
    // at the third. A backslash skips the next character, so an escaped quote does not end the
    // string.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<RemoteConfigDocument> RemoteConfigDocument::Parse(std::string_view text) {
    if (text.size() > kMaxBytes) return std::nullopt;
    // Must come before the parse, which is what the depth limit protects.
    if (!NestingWithin(text, 32)) return std::nullopt;
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.size() > kMaxKeys) return std::nullopt;
    RemoteConfigDocument out;
    for (const auto& [key, value] : doc.items()) {
        // Unusable entries are left out one by one, so a null or oversized value makes its key
        // fall back to the default instead of losing the document.
        if (key.empty() || key.size() > kMaxKeyBytes || value.is_null()) continue;
        std::string v = ValueText(value);
        if (v.size() > kMaxValueBytes) continue;
        out.values[key] = std::move(v);
    }
    return out;
}

std::optional<PushMessage> PushMessage::Parse(std::string_view line) {
    if (line.size() > kMaxLineBytes) return std::nullopt;
    if (!NestingWithin(line, 16)) return std::nullopt;
    // The sender's order of the data entries is the order they are logged in.
    const auto doc = nlohmann::ordered_json::parse(line.begin(), line.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    PushMessage m;
    m.event = StringField(doc, "event", 64);
    // The event decides how a line is handled, so a line without one is no message.
    if (m.event.empty()) return std::nullopt;
    m.id = StringField(doc, "id", 128);
    m.topic = StringField(doc, "topic", 256);
    m.title = StringField(doc, "title", 4096);
    m.body = StringField(doc, "message", 16 << 10);
    m.link = StringField(doc, "click", 4096);
    if (auto it = doc.find("data"); it != doc.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            // Skipped keys do not count towards the 100 entries. Long values are cut to 4096 bytes
            // here, whereas the configuration reader drops its oversized ones.
            if (m.data.size() >= 100) break;
            if (key.size() > 256) continue;
            std::string v = ValueText(value);
            if (v.size() > 4096) v.resize(4096);
            m.data.emplace_back(key, std::move(v));
        }
    }
    return m;
}
