#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

// The rectangle of a UI object inside its parent's rectangle: anchors (fractions of the
// parent rect), pivot (fraction of its own), anchored position (pivot from the anchor
// reference point), size delta (size minus the anchors' span), and the offsets of its
// corners from the anchors. It drives its object's Transform local position, and follows
// it when something else (a tween) moves the Transform. Canvas units; a canvas's world
// space is play-field pixels, origin bottom left, y up. A component beside the Transform.
class RectTransform : public Component {
public:
    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return m_pivot; }
    // Changing the pivot keeps the anchored position, so the rect moves (as in editors).
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rect in its own local units, relative to the pivot.
    Rect rect() const;
    Vector2 size() const {
        auto r = rect();
        return {r.width, r.height};
    }
    // The four corners in world space: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;
    // True when a world (play-field pixel) point falls inside the rect, honouring rotation
    // and scale.
    bool ContainsWorldPoint(Vector2 world) const;

    RectTransform* parentRect() const;

    // Re-derives the Transform's local position from the anchored position, taking any
    // move of the Transform since the last call into the anchored position first. The
    // layout pass calls it top-down every frame; setters call it at once.
    void ApplyLayout();
    void Awake() override;

private:
    void SyncFromTransform() const;
    Vector2 AnchorReference() const;

    Vector2 m_anchorMin{0.5f, 0.5f}, m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    mutable Vector2 m_anchoredPosition{0, 0};
    Vector2 m_sizeDelta{100, 100};
    // The local position last written; a Transform that differs was moved by someone else.
    mutable Vector2 m_lastLocal{0, 0};
};

// A new object with a RectTransform under `parent` (a root when null), in the active
// scene or in parent's scene.
GameObject* CreateUIObject(std::string name, Transform* parent);

}  // namespace engine
