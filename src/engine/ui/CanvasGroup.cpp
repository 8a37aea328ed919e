/*
 * Answers what the canvas groups above an object add up to by walking from the object itself to
 * the root on each call, with nothing cached. Disabled groups are passed over, and an object under
 * no group gets alpha 1 and true for both flags.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

float CanvasGroup::AlphaFor(const GameObject* object) {
    float a = 1.f;
    for (const GameObject* g = object; g; g = g->parent()) {
        auto* cg = g->GetComponent<CanvasGroup>();
        if (!cg || !cg->isActiveAndEnabled()) continue;
        a *= cg->m_alpha;
        // Tested after this group's own alpha is applied, so an ignoring group still counts
        // itself.
        if (cg->m_ignoreParentGroups) break;
    }
    return a;
}

bool CanvasGroup::InteractableFor(const GameObject* object) {
    for (const GameObject* g = object; g; g = g->parent()) {
        auto* cg = g->GetComponent<CanvasGroup>();
        if (!cg || !cg->isActiveAndEnabled()) continue;
        // One refusal settles it, but only groups reached before an ignoring one are asked.
        if (!cg->m_interactable) return false;
        if (cg->m_ignoreParentGroups) break;
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject* object) {
    for (const GameObject* g = object; g; g = g->parent()) {
        auto* cg = g->GetComponent<CanvasGroup>();
        if (!cg || !cg->isActiveAndEnabled()) continue;
        if (!cg->m_blocksRaycasts) return false;
        if (cg->m_ignoreParentGroups) break;
    }
    return true;
}

}  // namespace engine
