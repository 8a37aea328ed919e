/*
 * Walks a canvas's object tree depth first, parents before children, handing group alpha and the
 * clip rectangle down as it goes. One Walker serves both drawing and hit testing, so paint order
 * and hit order come from the same traversal. A nested canvas that sorts on its own is skipped
 * with its whole subtree; when it is drawn itself, it picks up alpha and clipping from the objects
 * above it. Clip rectangles are in whole pixels with y down, while world points have y up.
 */
#include "engine/ui/CanvasDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A none rectangle means no clipping, so the other one wins unchanged. Disjoint input gives a size
// clamped to 0, never negative.
ClipRect Intersect(ClipRect a, ClipRect b) {
    if (a.IsNone()) return b;
    if (b.IsNone()) return a;
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Takes the bounding box of the four corners, so a rotated rect clips to the box around it. Edges
// round to the nearest pixel: on a 1920 high screen, world y 100.4 to 300.6 becomes 1619.4 to
// 1819.6 downward, then 1619 to 1820.
ClipRect ClipOfRect(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    const float h = static_cast<float>(Graphics::screenHeight());
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, h - p.y), y1 = std::max(y1, h - p.y);
    }
    int ix0 = static_cast<int>(std::floor(x0 + 0.5f)), iy0 = static_cast<int>(std::floor(y0 + 0.5f));
    int ix1 = static_cast<int>(std::floor(x1 + 0.5f)), iy1 = static_cast<int>(std::floor(y1 + 0.5f));
    return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

// The canvas being walked is exempt, otherwise a nested canvas with overrideSorting would skip its
// own tree.
bool SortsAlone(const GameObject* go, const Canvas& root) {
    auto* c = go->GetComponent<Canvas>();
    return c && c != &root && c->isActiveAndEnabled() && c->overrideSorting();
}

// Set either ctx (draw) or graphics (collect); ctx takes precedence if both are set.
struct Walker {
    const Canvas& canvas;
    DrawContext* ctx = nullptr;
    std::vector<const Graphic*>* graphics = nullptr;

    void Visit(const GameObject* go, float alpha, ClipRect clip, bool isRoot) {
        if (!go->activeInHierarchy()) return;
        if (!isRoot && SortsAlone(go, canvas)) return;
        // Under a parent alpha of 0.5, a group of 0.8 gives 0.4, or 0.8 if it ignores its parents.
        if (auto* cg = go->GetComponent<CanvasGroup>(); cg && cg->isActiveAndEnabled())
            alpha = cg->ignoreParentGroups() ? cg->alpha() : alpha * cg->alpha();
        // A mask's own graphic is drawn unclipped by itself, its children clipped.
        ClipRect childClip = clip;
        const RectMask2D* mask = go->GetComponent<RectMask2D>();
        if (mask && mask->isActiveAndEnabled())
            if (auto* rt = go->GetComponent<RectTransform>()) childClip = Intersect(clip, ClipOfRect(*rt));
        bool showSelf = true;
        if (auto* m = dynamic_cast<const Mask*>(mask); m && m->isActiveAndEnabled()) showSelf = m->showMaskGraphic();
        if (ctx) {
            // Alpha 0 skips only this object's graphics: the walk goes on, since a group further
            // down may ignore its parents and be visible.
            if (showSelf && alpha > 0)
                for (const Graphic* g : go->GetComponents<Graphic>()) {
                    if (!g->isActiveAndEnabled()) continue;
                    ctx->SetAlpha(alpha);
                    ctx->SetClip(clip);
                    g->DrawUI(*ctx);
                }
        } else if (graphics) {
            // Alpha and clip are not applied here; Graphic::Raycast tests clipping and groups for
            // itself.
            for (const Graphic* g : go->GetComponents<Graphic>())
                if (g->isActiveAndEnabled()) graphics->push_back(g);
        }
        for (auto& child : go->children()) Visit(child.get(), alpha, childClip, false);
    }
};

// Starts at the parent, because a mask does not clip its own graphic.
ClipRect InheritedClip(const GameObject* object) {
    ClipRect clip;
    for (const GameObject* g = object->parent(); g; g = g->parent())
        if (auto* m = g->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled())
            if (auto* rt = g->GetComponent<RectTransform>()) clip = Intersect(clip, ClipOfRect(*rt));
    return clip;
}

// Leaves out the object's own group, which Visit multiplies in; counting it here would apply it
// twice.
float InheritedAlpha(const GameObject* object) {
    return object->parent() ? CanvasGroup::AlphaFor(object->parent()) : 1.f;
}
}  // namespace

ClipRect ClipFor(const GameObject* object) { return InheritedClip(object); }

void DrawCanvas(const Canvas& canvas, DrawList& out) {
    Affine2 toPixels;
    // Flips y: a world y becomes screenHeight - y in pixels.
    toPixels.d = -1;
    toPixels.ty = static_cast<float>(Graphics::screenHeight());
    DrawContext ctx(out, toPixels, 1.f);
    Walker w{canvas, &ctx, nullptr};
    const GameObject* go = canvas.gameObject();
    w.Visit(go, InheritedAlpha(go), InheritedClip(go), true);
    // Drops the last graphic's clip so that it does not carry over to whatever is added to the
    // list next.
    out.SetClip({});
}

void RaycastCanvas(const Canvas& canvas, Vector2 screenPoint, std::vector<const Graphic*>& hitsTopFirst) {
    std::vector<const Graphic*> all;
    Walker w{canvas, nullptr, &all};
    w.Visit(canvas.gameObject(), 1.f, {}, true);
    // Collected in paint order, so reading backwards puts the topmost first. Hits are appended to
    // what the caller's vector already holds.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->Raycast(screenPoint)) hitsTopFirst.push_back(*it);
}

}  // namespace engine
