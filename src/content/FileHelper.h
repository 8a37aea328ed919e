#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {
class AudioClip;
class WebRequest;
}  // namespace engine

// Reads song files: content files from the read-only assets (their songs folder), audio
// clips from files, and any address through a web request. Each routine is for the
// caller to start on a scene component it owns, so it stops with that component. Static.
class FileHelper {
public:
    // The bytes of a content file (empty when it cannot be read).
    static engine::Routine GetBinAsset(std::string binName, std::function<void(std::vector<uint8_t>)> callback);
    // An audio clip decoded from the file at `path`. When nothing decodes (or `accept`, when
    // given, refuses the file's bytes), "no audio found." is logged, `callback` is not
    // called and `onNoAudio` (when given) is.
    static engine::Routine LoadAutioClip(std::string path,
                                         std::function<void(std::shared_ptr<engine::AudioClip>)> callback,
                                         std::function<void()> onNoAudio = nullptr,
                                         std::function<bool(std::span<const uint8_t>)> accept = nullptr);
    static engine::Routine LoadFileForAndroid(std::string url,
                                              std::function<void(std::shared_ptr<engine::WebRequest>)> callback);
    static std::optional<std::vector<uint8_t>> LoadFile(const std::string& filePath);

    // "file://" and the path, with the characters a URL cannot carry percent-encoded.
    static std::string FileUrl(const std::string& path);
};
