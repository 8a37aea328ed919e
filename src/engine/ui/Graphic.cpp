/*
 * Finds a graphic's rect and canvas and decides whether a point hits it, testing the target flag
 * and rect before the walks up the tree for groups and masks.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDraw.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vector2 p) const {
    if (!m_raycastTarget || !isActiveAndEnabled()) return false;
    RectTransform* rt = rectTransform();
    if (!rt || !rt->ContainsWorldPoint(p)) return false;
    if (!CanvasGroup::BlocksRaycastsFor(gameObject())) return false;
    ClipRect clip = ClipFor(gameObject());
    if (!clip.IsNone()) {
        // The clip rectangle has y down, so the point is flipped before comparing. Points exactly
        // on an edge count as inside.
        float x = p.x, y = static_cast<float>(Graphics::screenHeight()) - p.y;
        if (x < clip.x || y < clip.y || x > clip.x + clip.width || y > clip.y + clip.height) return false;
    }
    return true;
}

}  // namespace engine
