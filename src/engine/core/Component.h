#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
class RoutineHandle;

namespace detail {
// GameObject::NoteStructureEdit, for the classes GameObject.h cannot be included in.
void NoteStructureEdit();
}  // namespace detail

// Base of every scene component. The owning GameObject creates it (AddComponent) and
// destroys it; the engine calls its lifecycle hooks:
//   Awake (once, when its object is first active) -> OnEnable -> Start (once, before the
//   first Update) -> Update / LateUpdate / FixedUpdate every frame while enabled and
//   active -> OnDisable -> OnDestroy (only if it woke).
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    // Enabled, on an active object, and not being destroyed.
    bool isActiveAndEnabled() const { return m_live; }

    template <class T>
    T* GetComponent() const;

    // Timed routines owned by this component (engine/routine/Routine.h has the details);
    // they stop with it and when its object is deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Lifecycle hooks. Public here so the engine can tell which ones a class overrides;
    // derived classes may declare their overrides in any section.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class ComponentLoop;
    friend void DestroyImmediate(Component*);

    enum Callback : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

    // Brings Awake / OnEnable / OnDisable in line with the enabled flag and the object's
    // active state. Every state change funnels through here.
    void Refresh();
    void RunStart();
    // Destruction in two passes over an object tree: first every OnDisable, then every
    // OnDestroy, so OnDestroy hooks still see their siblings.
    void BeginDestroy();
    void FinishDestroy();

    GameObject* m_gameObject = nullptr;
    uint32_t m_componentType = 0;  // detail::ComponentTypeIndex of the concrete class
    uint8_t m_callbacks = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;
    bool m_destroying = false;
    bool m_startQueued = false;
    int32_t m_slot[3] = {-1, -1, -1};

    // A hook that is not accessible from here was redeclared by a derived class, so it
    // counts as overridden too.
    template <class T>
    static uint8_t CallbacksOf() {
        uint8_t mask = 0;
        if constexpr (requires { &T::Update; }) {
            if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kUpdate;
        } else {
            mask |= kUpdate;
        }
        if constexpr (requires { &T::LateUpdate; }) {
            if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kLateUpdate;
        } else {
            mask |= kLateUpdate;
        }
        if constexpr (requires { &T::FixedUpdate; }) {
            if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kFixedUpdate;
        } else {
            mask |= kFixedUpdate;
        }
        return mask;
    }
};

}  // namespace engine
