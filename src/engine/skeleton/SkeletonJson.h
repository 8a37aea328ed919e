#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

// Reads skeleton files (JSON): bones, slots, skins with vector-shape and image
// attachments, animations with keyed bone rotate / translate / scale and slot colour /
// attachment. A malformed file yields nullptr and a message naming what was wrong;
// unknown fields are ignored so newer files still load.
class SkeletonJson {
public:
    static std::shared_ptr<SkeletonData> ReadText(const std::string& text, std::string* error);
    static std::shared_ptr<SkeletonData> ReadFile(const std::string& path, std::string* error);
};

}  // namespace engine
