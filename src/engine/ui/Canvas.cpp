/*
 * Fits root canvases to the screen and lays out the objects under them. Enabled canvases sit in a
 * shared list; an update pass skips nested ones, since their root's walk of the tree covers them.
 * The root's scale, size and position are set first, because the passes that fit sizes and then
 * place children build on them.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {
// Sizes first, children before parents: a fitter needs its children's sizes.
void FitSizes(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (auto& child : go->children()) FitSizes(child.get());
    if (auto* f = go->GetComponent<ContentSizeFitter>(); f && f->isActiveAndEnabled()) f->SetLayout();
}

// Then positions, parents before children.
void PlaceTree(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    if (auto* rt = go->GetComponent<RectTransform>()) rt->ApplyLayout();
    if (auto* g = go->GetComponent<VerticalLayoutGroup>(); g && g->isActiveAndEnabled()) g->SetLayout();
    for (auto& child : go->children()) PlaceTree(child.get());
    if (auto* s = go->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) s->UpdateScrollbar();
}
}  // namespace

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // Enabling again gives a new, higher number and a place at the end of the list.
    m_sequence = S().nextSequence++;
    S().all.push_back(this);
}

void Canvas::OnDisable() { std::erase(S().all, this); }

Camera* Canvas::worldCamera() const { return static_cast<Camera*>(ObjectRegistry::Resolve(m_camera)); }
void Canvas::SetWorldCamera(Camera* c) { m_camera = c ? c->GetInstanceID() : ObjectId{}; }

// The last hit on the way up wins, so this is the outermost active canvas, or the canvas itself if
// there is none above.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
    return root;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    float w = static_cast<float>(Graphics::screenWidth()) / std::max(1.f, m_referenceResolution.x);
    float h = static_cast<float>(Graphics::screenHeight()) / std::max(1.f, m_referenceResolution.y);
    // Blends in log space, so opposite ratios cancel: w = 2 and h = 0.5 at a match of 0.5 give 1,
    // where a plain mean would give 1.25.
    return std::exp2(Mathf::LerpUnclamped(std::log2(w), std::log2(h), m_match));
}

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const float s = scaleFactor();
    Transform* t = transform();
    Vector3 centre{Graphics::screenWidth() * 0.5f, Graphics::screenHeight() * 0.5f, 0};
    if (t->position() != centre) t->SetPosition(centre);
    if (t->lossyScale() != Vector3{s, s, 1}) {
        Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3{1, 1, 1};
        // Divides out the parent's scale: s = 2 under a parent of 4 gives a local 0.5. A zero
        // parent scale counts as 1 to avoid dividing by zero.
        t->SetLocalScale({s / (parentScale.x ? parentScale.x : 1), s / (parentScale.y ? parentScale.y : 1), 1});
    }
    t->SetEulerAngles({0, 0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(
        {static_cast<float>(Graphics::screenWidth()) / s, static_cast<float>(Graphics::screenHeight()) / s});
    // The canvas's own position is the screen centre whatever its anchors say.
    rt->SetAnchoredPosition(t->localPosition());
    FitSizes(gameObject());
    PlaceTree(gameObject());
}

void Canvas::ForceUpdateCanvases() {
    // Works on a copy, because a canvas enabled or disabled during layout changes the shared list
    // and would break the loop.
    auto all = S().all;
    for (Canvas* c : all)
        if (c->isRootCanvas()) c->UpdateLayout();
}

}  // namespace engine
