#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Affine2.h"
#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

// The posed state of one bone: its local values (animations write them) and its world
// transform (UpdateWorldTransform computes it, in skeleton space).
struct Bone {
    const BoneData* data = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Affine2 world;
};

// The posed state of one slot: colour and the name of the attachment it shows.
struct Slot {
    const SlotData* data = nullptr;
    Color color;
    std::string attachment;
};

// One posable instance of a SkeletonData: bones, slots and the current skin. Owned by
// whoever draws it (SkeletonAnimation); the data it was made from must outlive it.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *m_data; }
    std::vector<Bone>& bones() { return m_bones; }
    const std::vector<Bone>& bones() const { return m_bones; }
    std::vector<Slot>& slots() { return m_slots; }
    const std::vector<Slot>& slots() const { return m_slots; }
    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);

    // The whole skeleton's tint, multiplied into every slot colour.
    Color color = Color::white();

    void SetToSetupPose();
    void SetBonesToSetupPose();
    // Colours and attachments back to the setup pose, so a new skin shows its own parts.
    void SetSlotsToSetupPose();

    // False, and the skin unchanged, when the data has no skin of that name. An empty
    // name goes back to the default skin.
    bool SetSkin(const std::string& name);
    const std::string& skinName() const { return m_skinName; }
    // The current skin's attachment for a slot, falling back to the default skin.
    const Attachment* GetAttachment(int slot, const std::string& name) const;

    void UpdateWorldTransform();
    // Time since creation, advanced by Update (kept for parity with common runtimes).
    void Update(float dt) { m_time += dt; }
    float time() const { return m_time; }

private:
    std::shared_ptr<const SkeletonData> m_data;
    std::vector<Bone> m_bones;
    std::vector<Slot> m_slots;
    const Skin* m_skin = nullptr;
    std::string m_skinName;
    float m_time = 0;
};

}  // namespace engine
