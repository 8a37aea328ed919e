/*
 * Runs a skeleton as a scene component: each step moves the animation state on, rebuilds the pose
 * from the setup pose and refreshes the bone transforms. Drawing and bounds read that pose and
 * build their triangles anew in one shared scratch buffer, so both show the last step at the
 * object's present transform. Until a skeleton is initialised, stepping does nothing and no
 * triangles are made.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Texture.h"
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
    m_images.clear();
    for (const Skin& skin : data->skins)
        for (const auto& [key, a] : skin.attachments)
            if (a.type == AttachmentType::Image && !a.image.empty() && !m_images.count(a.image))
                if (auto tex = Texture::Cached(a.image)) m_images[a.image] = std::move(tex);
    // The skeleton takes a copy of the pointer and the state takes the moved original, so the
    // state must come second.
    m_skeleton = std::make_unique<Skeleton>(data);
    m_state = std::make_unique<AnimationState>(std::move(data));
}

std::string SkeletonAnimation::AnimationName() const {
    if (!m_state) return {};
    const TrackEntry* e = m_state->GetCurrent(0);
    return e ? e->animationName() : std::string();
}

bool SkeletonAnimation::SetSkin(const std::string& name) {
    if (!m_skeleton || !m_skeleton->SetSkin(name)) return false;
    m_skeleton->SetSlotsToSetupPose();
    // A step of zero seconds redoes the pose at once, so the new skin doesn't wait for the next
    // frame.
    Step(0);
    return true;
}

void SkeletonAnimation::Step(float dt) {
    if (!m_skeleton) return;
    m_state->Update(dt * timeScale);
    // A listener may have re-initialised us while events were delivered.
    if (!m_skeleton) return;
    m_skeleton->Update(dt * timeScale);
    // The order matters: leftovers of the last pose must go before the tracks blend in, and world
    // transforms must be made from the final local values.
    m_skeleton->SetToSetupPose();
    m_state->Apply(*m_skeleton);
    m_skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::Update() { Step(Time::deltaTime()); }

Affine2 SkeletonAnimation::ToWorld() const {
    const Transform* t = transform();
    const Vector3 p = t->position();
    const Vector3 s = t->lossyScale();
    return Affine2::FromTRS(p.x, p.y, t->eulerAngles().z, s.x, s.y);
}

void SkeletonAnimation::BuildWorldGeometry(SkeletonGeometry& out) const {
    if (m_skeleton) out.Append(*m_skeleton, ToWorld());
}

Bounds SkeletonAnimation::bounds() const {
    // Draw fills the same buffer and Append only adds to it, so old triangles would be counted
    // without this.
    m_geometry.Clear();
    BuildWorldGeometry(m_geometry);
    Vector2 lo, hi;
    if (!m_geometry.Bounds(lo, hi)) return Renderer::bounds();
    return {Vector3((lo + hi) * 0.5f), Vector3(hi - lo)};
}

void SkeletonAnimation::Draw(DrawContext& ctx) const {
    m_geometry.Clear();
    BuildWorldGeometry(m_geometry);
    std::vector<WorldVertex> v;
    for (const auto& batch : m_geometry.batches) {
        v.clear();
        for (const auto& sv : batch.vertices) v.push_back({sv.position, sv.uv, sv.color});
        if (batch.image.empty()) {
            ctx.AddTriangles(nullptr, 0, 0, v.data(), v.size(), maskInteraction());
            continue;
        }
        auto found = m_images.find(batch.image);
        // An image whose texture wasn't obtained in Initialize is left out; the other batches
        // still draw.
        if (found == m_images.end()) continue;
        const auto& tex = found->second;
        int rw = 0, rh = 0;
        // Image batches start with the bottom-left, bottom-right and top-right corners, so the
        // first two edges are the width and height. An image covering 2 by 0.5 units at 100 pixels
        // per unit asks for 200 by 50.
        if (tex->kind() == Texture::Kind::Vector && v.size() >= 3) {
            // Rasterise at the size the image covers on screen.
            const float w = Vector2::Distance(v[0].position, v[1].position) * ctx.pixelsPerUnit();
            const float h = Vector2::Distance(v[1].position, v[2].position) * ctx.pixelsPerUnit();
            rw = std::clamp(static_cast<int>(std::ceil(w)), 1, 4096);
            rh = std::clamp(static_cast<int>(std::ceil(h)), 1, 4096);
        }
        ctx.AddTriangles(tex.get(), rw, rh, v.data(), v.size(), maskInteraction());
    }
}

}  // namespace engine
