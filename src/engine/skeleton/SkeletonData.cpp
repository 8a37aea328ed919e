/*
 * Looks up parts of a skeleton by name with linear searches, where the first match wins if names
 * repeat. Returned pointers go into the data's own vectors, so they last only as long as the data
 * does.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine {

int SkeletonData::FindBone(const std::string& n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(const std::string& n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::FindSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s.name == n) return &s;
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a.name() == n) return &a;
    return nullptr;
}

}  // namespace engine
