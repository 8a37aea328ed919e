#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Position, rotation (euler degrees; 2D code uses z) and scale of a GameObject relative to
// its parent, and the hierarchy seen from the transform side. Every GameObject has exactly
// one, created with it and owned by it.
class Transform : public Component {
public:
    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) {
        m_localPosition = p;
        detail::NoteStructureEdit();
    }
    Vector3 localEulerAngles() const { return m_localEuler; }
    void SetLocalEulerAngles(Vector3 e) {
        m_localEuler = e;
        detail::NoteStructureEdit();
    }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) {
        m_localScale = s;
        detail::NoteStructureEdit();
    }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 world);
    Vector3 lossyScale() const;

    // Local point -> world, and back. Rotation is about z; x and y rotations are ignored.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;

    Transform* parent() const;
    // worldPositionStays keeps the world position, rotation and scale (as far as a 2D
    // transform can) instead of the local ones.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // Direct child by name, or a path "a/b/c".
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* ancestor) const;

private:
    Vector3 m_localPosition{};
    Vector3 m_localEuler{};
    Vector3 m_localScale{1, 1, 1};
};

}  // namespace engine
