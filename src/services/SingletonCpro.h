#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "services/TypeName.h"

namespace Korvalin::CrossPromotion {

// The cross-promotion plug-in's copy of Korvalin::Utils::SingletonMono, with its own
// stored instance: the first live T, or a new object "[@T]" with a new T; not persistent.
template <class T>
class SingletonCpro : public engine::Component {
public:
    static T* Instance() {
        if (T* live = s_instance.Get()) return live;
        T* found = engine::SceneManager::FindObjectOfType<T>();
        if (!found) found = engine::SceneManager::CreateGameObject("[@" + TypeName<T>() + "]")->template AddComponent<T>();
        s_instance = found;
        return found;
    }
    static T* instance() { return Instance(); }
    static bool IsInstanceValid() { return static_cast<bool>(s_instance); }
    void Reset() { gameObject()->SetName(TypeName<T>()); }

private:
    static inline engine::Ref<T> s_instance;
};

}  // namespace Korvalin::CrossPromotion
