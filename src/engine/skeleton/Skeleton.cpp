/*
 * Keeps the changeable pose of a skeleton apart from its shared, read-only data: posed bones and
 * slots sit at the same index as their setup entries. A frame resets the pose, lets animations
 * write local values, then turns those into world transforms, which stay stale until
 * UpdateWorldTransform runs. Slots hold only attachment names; the current skin decides what a
 * name stands for at the moment it is looked up.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

#include "engine/core/Assert.h"

namespace engine {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {
    ENGINE_ASSERT(m_data && "Skeleton needs data: check the SkeletonJson result before making one");
    m_bones.resize(m_data->bones.size());
    // The pointers go into vectors owned by m_data, which this skeleton keeps alive.
    for (size_t i = 0; i < m_bones.size(); ++i) m_bones[i].data = &m_data->bones[i];
    m_slots.resize(m_data->slots.size());
    for (size_t i = 0; i < m_slots.size(); ++i) m_slots[i].data = &m_data->slots[i];
    m_skin = m_data->DefaultSkin();
    if (m_skin) m_skinName = m_skin->name;
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(const std::string& name) {
    const int i = m_data->FindBone(name);
    return i < 0 ? nullptr : &m_bones[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(const std::string& name) {
    const int i = m_data->FindSlot(name);
    return i < 0 ? nullptr : &m_slots[static_cast<size_t>(i)];
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : m_bones) {
        b.x = b.data->x;
        b.y = b.data->y;
        b.rotation = b.data->rotation;
        b.scaleX = b.data->scaleX;
        b.scaleY = b.data->scaleY;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (auto& s : m_slots) {
        s.color = s.data->color;
        s.attachment = s.data->attachment;
    }
}

bool Skeleton::SetSkin(const std::string& name) {
    const Skin* skin = name.empty() ? m_data->DefaultSkin() : m_data->FindSkin(name);
    // Only an unknown non-empty name fails. With an empty name and no default skin the current
    // skin becomes null, and GetAttachment then finds nothing.
    if (!skin && !name.empty()) return false;
    m_skin = skin;
    m_skinName = skin ? skin->name : std::string();
    return true;
}

const Attachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
    if (name.empty()) return nullptr;
    if (m_skin)
        if (auto* a = m_skin->Find(slot, name)) return a;
    // When the default skin is the current one it has just been searched, so it isn't searched
    // again.
    if (auto* def = m_data->DefaultSkin(); def && def != m_skin) return def->Find(slot, name);
    return nullptr;
}

void Skeleton::UpdateWorldTransform() {
    for (auto& b : m_bones) {
        const Affine2 local = Affine2::FromTRS(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        // Parents come first in the data, so theirs is already up to date.
        b.world = b.data->parent < 0 ? local : m_bones[static_cast<size_t>(b.data->parent)].world * local;
    }
}

}  // namespace engine
