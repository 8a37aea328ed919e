/*
 * Keeps a UI rect's anchored position and its transform's local position in step. Setters fold in
 * any direct move of the transform, change their field and then call ApplyLayout, which writes the
 * local position back; m_lastLocal remembers the last agreed value. Sizes are not stored but
 * worked out from the chain of parent rects on each call. A setter repositions only its own
 * object: children move to their new anchors when their own ApplyLayout runs.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

void RectTransform::Awake() { ApplyLayout(); }

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject()->parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

// Treats a local position that differs from m_lastLocal as a move made directly on the transform,
// and adds the difference: from 10 to 15 turns an anchored x of 2 into 7.
void RectTransform::SyncFromTransform() const {
    Vector3 l = transform()->localPosition();
    Vector2 local{l.x, l.y};
    if (local != m_lastLocal) {
        m_anchoredPosition += local - m_lastLocal;
        m_lastLocal = local;
    }
}

// The point in the parent's space that the anchored position counts from: the pivot's fraction of
// the way between the anchors. In a parent spanning -100 to 100, anchors 0.25 and 0.75 lie at -50
// and 50, so pivot 0.5 gives 0. Without a parent rect it is the origin.
Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    Vector2 pmin{pr.x, pr.y}, psize{pr.width, pr.height};
    Vector2 a0 = pmin + Mul(m_anchorMin, psize), a1 = pmin + Mul(m_anchorMax, psize);
    return a0 + Mul(a1 - a0, m_pivot);
}

// The local origin is the pivot, so x and y are usually negative or 0. Anchors 0 to 1 in a 200
// wide parent with sizeDelta -20 give a width of 180.
Rect RectTransform::rect() const {
    Vector2 span{};
    if (RectTransform* p = parentRect()) {
        Rect pr = p->rect();
        span = Mul(m_anchorMax - m_anchorMin, {pr.width, pr.height});
    }
    Vector2 size = span + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

void RectTransform::ApplyLayout() {
    SyncFromTransform();
    Vector2 local = AnchorReference() + m_anchoredPosition;
    Vector3 l = transform()->localPosition();
    if (l.x != local.x || l.y != local.y) transform()->SetLocalPosition({local.x, local.y, l.z});
    // Recorded so that the next sync does not take this write for an outside move.
    m_lastLocal = local;
}

Vector2 RectTransform::anchoredPosition() const {
    SyncFromTransform();
    return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    GameObject::NoteStructureEdit();
    // Must come before the assignment, or ApplyLayout's sync would add a pending direct move on
    // top of v.
    SyncFromTransform();
    m_anchoredPosition = v;
    ApplyLayout();
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, transform()->localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    GameObject::NoteStructureEdit();
    Vector3 l = transform()->localPosition();
    transform()->SetLocalPosition({l.x, l.y, v.z});
    SetAnchoredPosition({v.x, v.y});
}

// The anchored position is kept, so the object moves along with its anchors.
void RectTransform::SetAnchorMin(Vector2 v) {
    GameObject::NoteStructureEdit();
    SyncFromTransform();
    m_anchorMin = v;
    ApplyLayout();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    GameObject::NoteStructureEdit();
    SyncFromTransform();
    m_anchorMax = v;
    ApplyLayout();
}

// Keeps the anchored position, so the rect shifts around it: a 100 wide rect at x 0 goes from
// 0..100 to -50..50 when the pivot goes from 0 to 0.5.
void RectTransform::SetPivot(Vector2 v) {
    GameObject::NoteStructureEdit();
    SyncFromTransform();
    m_pivot = v;
    ApplyLayout();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    GameObject::NoteStructureEdit();
    SyncFromTransform();
    m_sizeDelta = v;
    ApplyLayout();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(m_sizeDelta, m_pivot); }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(m_sizeDelta, Vector2{1, 1} - m_pivot); }

// Moves the lower left corner and leaves offsetMax as it was. With size 100, pivot 0.5 and offsets
// -50 and 50, setting -30 gives size 80 and anchored position 10, so the upper offset is still 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    GameObject::NoteStructureEdit();
    Vector2 offset = v - offsetMin();
    SyncFromTransform();
    m_sizeDelta -= offset;
    m_anchoredPosition += Mul(offset, Vector2{1, 1} - m_pivot);
    ApplyLayout();
}

// The mirror case: the lower left corner stays, so the pivot moves by its own fraction of the
// change.
void RectTransform::SetOffsetMax(Vector2 v) {
    GameObject::NoteStructureEdit();
    Vector2 offset = v - offsetMax();
    SyncFromTransform();
    m_sizeDelta += offset;
    m_anchoredPosition += Mul(offset, m_pivot);
    ApplyLayout();
}

// Axis 0 is width, any other value height. Subtracts what the anchors already span: 150 wide in a
// 200 wide parent with anchors 0 to 1 needs sizeDelta -50.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    GameObject::NoteStructureEdit();
    Vector2 span{};
    if (RectTransform* p = parentRect()) {
        Rect pr = p->rect();
        span = Mul(m_anchorMax - m_anchorMin, {pr.width, pr.height});
    }
    Vector2 sd = m_sizeDelta;
    if (axis == 0)
        sd.x = size - span.x;
    else
        sd.y = size - span.y;
    SetSizeDelta(sd);
}

// Order: bottom left, top left, top right, bottom right, as seen in local space.
void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = transform()->TransformPoint({r.x, r.y, 0});
    out[1] = transform()->TransformPoint({r.x, r.y + r.height, 0});
    out[2] = transform()->TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = transform()->TransformPoint({r.x + r.width, r.y, 0});
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
    Vector3 s = transform()->lossyScale();
    // A scale of zero cannot be inverted, so a flattened rect contains no point.
    if (s.x == 0 || s.y == 0) return false;
    Vector2 local = transform()->InverseTransformPoint(world);
    return rect().Contains(local);
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = parent ? parent->gameObject()->scene()->CreateGameObject(std::move(name), parent)
                            : SceneManager::CreateGameObject(std::move(name));
    go->AddComponent<RectTransform>();
    return go;
}

}  // namespace engine
