#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

// A scene component with one instance, persistent unless it belongs to its scene
// (GameManager, GlobalManager, ...). m_IsNeedDestroy is scene data: a builder sets it
// before the component wakes, i.e. on an inactive object that it activates afterwards.
// When a T wakes it copies the flag into the per-type stored flag, then keeps
// itself (moving its object to the persistent scene unless the flag is set) or, when
// another T is stored, destroys its own object. Instance() never creates one: it finds
// the first live T (marking it persistent unless the stored flag is set) or returns null.
// Overrides of Awake / OnDestroy must call TSingleton<T>::Awake() / OnDestroy() first.
template <class T>
class TSingleton : public engine::Component {
public:
    bool m_IsNeedDestroy = false;

    static T* Instance() {
        if (T* live = TSingletonState().instance.Get()) return live;
        T* found = engine::SceneManager::FindObjectOfType<T>();
        if (!found) return nullptr;
        if (!TSingletonState().isNeedDestroy) engine::SceneManager::DontDestroyOnLoad(found->gameObject());
        TSingletonState().instance = found;
        return found;
    }

    void Awake() override {
        TSingletonState().isNeedDestroy = m_IsNeedDestroy;
        if (!TSingletonState().instance) {
            TSingletonState().instance = static_cast<T*>(this);
            if (!m_IsNeedDestroy) engine::SceneManager::DontDestroyOnLoad(gameObject());
        } else if (TSingletonState().instance.Get() != this) {
            m_isDuplicate = true;
            engine::Destroy(gameObject());
        }
    }
    void OnDestroy() override {
        if (TSingletonState().instance.Get() == this) TSingletonState().instance.Reset();
    }
    bool IsDuplicate() const { return m_isDuplicate; }

protected:
    struct TSingletonSlot {
        bool isNeedDestroy = false;
        engine::Ref<T> instance;
    };
    static TSingletonSlot& TSingletonState() { return engine::CurrentWorld().Get<TSingletonSlot>(); }

private:
    bool m_isDuplicate = false;
};
