#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "services/TypeName.h"

// A scene component with one instance that survives scene loads (Manager,
// TransitionManager). The first T to wake keeps itself and moves its object to the
// persistent scene; a later T destroys its own object when it wakes. Instance() finds the
// first live T, or makes an object named after the type with a new T. The stored instance
// clears when it is destroyed. A derived class that overrides Awake or OnDestroy must
// call Singleton<T>::Awake() / OnDestroy() first; after Awake, IsDuplicate() tells it its
// object is going away.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (T* live = _instance().Get()) return live;
        if (T* found = engine::SceneManager::FindObjectOfType<T>()) {
            _instance() = found;
            return found;
        }
        auto* go = engine::SceneManager::CreateGameObject(TypeName<T>());
        T* made = go->template AddComponent<T>();  // wakes and stores itself
        _instance() = made;
        engine::SceneManager::DontDestroyOnLoad(go);
        return made;
    }
    static bool Active() { return static_cast<bool>(_instance()); }

    void Awake() override {
        if (!_instance()) {
            _instance() = static_cast<T*>(this);
            engine::SceneManager::DontDestroyOnLoad(gameObject());
        } else if (_instance().Get() != this) {
            m_isDuplicate = true;
            engine::Destroy(gameObject());
        }
    }
    void OnDestroy() override {
        if (_instance().Get() == this) _instance().Reset();
    }
    bool IsDuplicate() const { return m_isDuplicate; }

private:
    // The stored instance lives in the world: one per type and world.
    struct SingletonSlot {
        engine::Ref<T> ref;
    };
    static engine::Ref<T>& _instance() { return engine::CurrentWorld().Get<SingletonSlot>().ref; }
    bool m_isDuplicate = false;
};
