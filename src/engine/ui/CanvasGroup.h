#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

// Opacity and interactivity of a UI subtree: alpha multiplies every graphic under it,
// interactable false makes every selectable under it not interactable, blocksRaycasts
// false lets pointers pass through its graphics. Groups multiply down the tree unless a
// group ignores its parents. A component of the subtree's root.
class CanvasGroup : public Component {
public:
    float alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = Mathf::Clamp01(a); }
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v) { m_interactable = v; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_blocksRaycasts = v; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { m_ignoreParentGroups = v; }

    // The product of the enabled groups from `object` up (stopping after one that ignores
    // its parents), and whether they all allow interaction / raycasts.
    static float AlphaFor(const GameObject* object);
    static bool InteractableFor(const GameObject* object);
    static bool BlocksRaycastsFor(const GameObject* object);

private:
    float m_alpha = 1.f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine
