// libFuzzer target: the remote-configuration document reader and the push stream's line
// reader on raw bytes, as a server (or anything posing as one) may send them. Each either
// refuses the input or returns a value within its documented bounds; neither may crash,
// recurse without limit or allocate without limit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "services/ServiceMessages.h"

namespace {
void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto doc = RemoteConfigDocument::Parse(text)) {
        Require(doc->values.size() <= RemoteConfigDocument::kMaxKeys, "key count bounded");
        for (const auto& [key, value] : doc->values) {
            Require(!key.empty() && key.size() <= RemoteConfigDocument::kMaxKeyBytes, "key length bounded");
            Require(value.size() <= RemoteConfigDocument::kMaxValueBytes, "value length bounded");
        }
    }
    if (auto message = PushMessage::Parse(text)) {
        Require(!message->event.empty(), "a message line names its event");
        Require(message->data.size() <= 100, "data entries bounded");
        Require(message->body.size() <= (16u << 10) && message->title.size() <= 4096, "texts bounded");
    }
    return 0;
}
