/*
 * Destroys a transform's direct children; the object overload only forwards.
 */
#include "common/ComponentUtils.h"

void ComponentUtils::RemoveAllChilds(engine::GameObject* go, bool immediate) {
    if (!go) return;
    RemoveAllChilds(go->transform(), immediate);
}

void ComponentUtils::RemoveAllChilds(engine::Transform* transform, bool immediate) {
    if (!transform) return;
    // Counts down so that a child leaving the list at once cannot shift the indices still to
    // visit.
    for (int i = transform->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = transform->GetChild(i)->gameObject();
        if (immediate)
            engine::DestroyImmediate(child);
        else
            engine::Destroy(child);
    }
}
