#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SortingGroup;
class SpriteRenderer;
class Transform;
}  // namespace engine

// One colour scheme of the play field: a group of sprites under one sorting group, with
// the platform obstacles fall onto. Children of BackgroundManager's object.
class BackgroundType : public engine::Component {
public:
    engine::Ref<engine::SortingGroup> m_sortingGroup;
    std::vector<engine::Ref<engine::SpriteRenderer>> ListSpriteRenderer;
    std::vector<float> m_listAlphaOrigin;
    engine::Ref<engine::Transform> m_transPlatform;

    void Start() override { Record(); }
    // Takes the renderers under it and their opacities as first seen (once).
    void Record();
    // Sorting order 0, every renderer back to its recorded opacity, shown.
    void PutDown();
    // Sorting order 1 (in front of the next one while it fades).
    void Raise();
    // Every renderer at its recorded opacity times `factor`; a cached group's opacity
    // instead, so the picture fades whole.
    void SetAlphaFactor(float factor);

private:
    bool m_recorded = false;
};
