/*
 * Computes world position, rotation and scale on demand by walking up the parents, and edits the
 * hierarchy that GameObjects own. No world value is cached: only local values are stored, so
 * moving a parent needs no update of its children. The world setters convert their input to local
 * values through the parent. Children and scene roots are held by unique_ptr, so reparenting and
 * reordering move ownership from one place to another.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Turns x and y about z and leaves z alone; (1, 0) by 90 degrees gives (0, 1), up to rounding.
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Transform* Transform::parent() const {
    GameObject* p = gameObject()->m_parent;
    return p ? p->transform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // The order is scale, rotate, move, then the parent's turn. Point (1, 0, 0) with scale 2,
    // rotation 90 and position (5, 0, 0) becomes (5, 2, 0).
    Vector3 p = Rotate(Vector3::Scale(local, m_localScale), m_localEuler.z) + m_localPosition;
    const Transform* par = parent();
    return par ? par->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* par = parent();
    // Undoes TransformPoint in reverse, so the outermost parent comes first.
    Vector3 p = par ? par->InverseTransformPoint(world) : world;
    p = Rotate(p - m_localPosition, -m_localEuler.z);
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
    return {safeDiv(p.x, m_localScale.x), safeDiv(p.y, m_localScale.y), safeDiv(p.z, m_localScale.z)};
}

Vector3 Transform::TransformDirection(Vector3 local) const { return Rotate(local, eulerAngles().z); }

Vector3 Transform::position() const {
    const Transform* par = parent();
    return par ? par->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* par = parent();
    m_localPosition = par ? par->InverseTransformPoint(world) : world;
    detail::NoteStructureEdit();
}

Vector3 Transform::eulerAngles() const {
    const Transform* par = parent();
    // Angles are summed without wrapping: 270 under a parent at 180 reads as 450.
    return par ? par->eulerAngles() + m_localEuler : m_localEuler;
}

void Transform::SetEulerAngles(Vector3 world) {
    const Transform* par = parent();
    m_localEuler = par ? world - par->eulerAngles() : world;
    detail::NoteStructureEdit();
}

Vector3 Transform::lossyScale() const {
    const Transform* par = parent();
    return par ? Vector3::Scale(par->lossyScale(), m_localScale) : m_localScale;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = gameObject();
    GameObject* target = newParent ? newParent->gameObject() : nullptr;
    if (target == self->m_parent) return;
    GameObject::NoteStructureEdit();
    // IsChildOf also counts the transform itself, so this rules out being its own parent as well
    // as a loop through a descendant.
    ENGINE_ASSERT(!(newParent && newParent->IsChildOf(this)) &&
                  "Transform::SetParent: a transform cannot become its own descendant");
    // Read before Detach, because these values depend on the old parent chain.
    const Vector3 worldPos = position();
    const Vector3 worldEuler = eulerAngles();
    const Vector3 worldScale = lossyScale();

    std::unique_ptr<GameObject> owned = self->Detach();
    if (target) {
        target->m_children.push_back(std::move(owned));
        self->m_parent = target;
        // The whole subtree must follow the new parent into its scene.
        if (target->m_scene != self->m_scene) self->SetSceneRecursive(target->m_scene);
    } else {
        self->m_scene->m_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        // The object already hangs under its new parent here, so the setters convert against the
        // new chain.
        SetPosition(worldPos);
        SetEulerAngles(worldEuler);
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5; a parent axis
        // of 0 gives 0.
        m_localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // A root has no parent to switch it off, so it counts as having an active one.
    self->UpdateActiveInHierarchy(target ? target->activeInHierarchy() : true);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->m_children.size()); }

Transform* Transform::GetChild(int index) const {
    auto& kids = gameObject()->m_children;
    if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
    return kids[index]->transform();
}

// Takes one name per step and follows the first child that matches, without going back to try a
// later sibling of the same name. A missing part ends the walk with null, and so does an empty
// path, which never leaves this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& child : at->gameObject()->m_children)
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::GetSiblingIndex() const {
    auto& list = gameObject()->SiblingList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == gameObject()) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = gameObject()->SiblingList();
    const int from = GetSiblingIndex();
    // Out-of-range positions go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from < 0 || from == index) return;
    GameObject::NoteStructureEdit();
    // The pointer is moved out first, so erase drops an empty slot and not the object.
    auto item = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index is the final position, counted after the removal: moving A to 2 in A, B, C, D
    // gives B, C, A, D.
    list.insert(list.begin() + index, std::move(item));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(gameObject()->SiblingList().size()) - 1); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace engine
