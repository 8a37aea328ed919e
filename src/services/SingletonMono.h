#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "services/TypeName.h"

namespace Korvalin::Utils {

// A scene component with one shared instance, found or made on first access: the first
// live T in the loaded scenes, or a new object "[@T]" holding a new T. The instance does
// not survive scene loads by itself; once its object is destroyed the next access looks
// again. Nothing is stored when a T wakes, so a T placed in a scene becomes the instance
// through the lookup. Derive as `class X : public SingletonMono<X>`.
template <class T>
class SingletonMono : public engine::Component {
public:
    static T* Instance() {
        if (T* live = MonoInstance().Get()) return live;
        T* found = engine::SceneManager::FindObjectOfType<T>();
        if (!found)
            found = engine::SceneManager::CreateGameObject("[@" + TypeName<T>() + "]")->template AddComponent<T>();
        MonoInstance() = found;
        return found;
    }
    // The game always runs here (there is no edit mode), so this is Instance().
    static T* instance() { return Instance(); }
    static bool IsInstanceValid() { return static_cast<bool>(MonoInstance()); }

    // Renames the component's object to the type name (an editor hook).
    void Reset() { gameObject()->SetName(TypeName<T>()); }

private:
    struct MonoSlot {
        engine::Ref<T> ref;
    };
    static engine::Ref<T>& MonoInstance() { return engine::CurrentWorld().Get<MonoSlot>().ref; }
};

}  // namespace Korvalin::Utils
