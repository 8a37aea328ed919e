#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/skeleton/SkeletonDataCache.h"

namespace engine {

SkeletonAnimation::SkeletonAnimation(const std::string& path) { Initialize(path); }

SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data) { Initialize(std::move(data)); }

bool SkeletonAnimation::Initialize(const std::string& path) {
    auto data = SkeletonDataCache::Load(path);
    if (!data) return false;
    Initialize(std::move(data));
    return true;
}

void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
    if (!data) return;
    m_skeleton = std::make_unique<Skeleton>(data);
    m_state = std::make_unique<AnimationState>(data);
}

std::string SkeletonAnimation::AnimationName() const {
    if (!m_state) return {};
    const TrackEntry* e = m_state->GetCurrent(0);
    return e ? e->animationName() : std::string();
}

bool SkeletonAnimation::SetSkin(const std::string& name) {
    if (!m_skeleton || !m_skeleton->SetSkin(name)) return false;
    m_skeleton->SetSlotsToSetupPose();
    Step(0);
    return true;
}

void SkeletonAnimation::Step(float dt) {
    if (!m_skeleton) return;
    m_state->Update(dt * timeScale);
    // A listener may have re-initialised us while events were delivered.
    if (!m_skeleton) return;
    m_skeleton->Update(dt * timeScale);
    m_skeleton->SetToSetupPose();
    m_state->Apply(*m_skeleton);
    m_skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::Update() { Step(Time::deltaTime()); }

void SkeletonAnimation::BuildWorldGeometry(SkeletonGeometry& out) const {
    if (!m_skeleton) return;
    const Transform* t = transform();
    const Vector3 p = t->position();
    const Vector3 s = t->lossyScale();
    out.Append(*m_skeleton, Affine2D::FromTRS(p.x, p.y, t->eulerAngles().z, s.x, s.y));
}

}  // namespace engine
