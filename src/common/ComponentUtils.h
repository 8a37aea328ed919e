#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

// Child and component queries over the scene tree, and copying a component. Static;
// pointers it returns are valid for the current frame.
class ComponentUtils {
public:
    // Adds a T to `go` and copies `toAdd`'s fields into it; null when `toAdd` is not a T.
    // C++ has no reflection, so a T opts in with
    //   void CopyFieldsFrom(const T& other)   // calls ComponentUtils::CopyField("name", m_x, other.m_x)
    // and without it only the component is added.
    template <class T>
    static T* AddComponent(engine::GameObject* go, const engine::Component* toAdd) {
        if (!go) return nullptr;
        const T* source = dynamic_cast<const T*>(toAdd);
        if (!source) return nullptr;
        T* added = go->AddComponent<T>();
        if constexpr (requires { added->CopyFieldsFrom(*source); }) added->CopyFieldsFrom(*source);
        return added;
    }
    // One field of a copy, with its engine log line.
    template <class V>
    static void CopyField(std::string_view name, V& to, const V& from) {
        to = from;
        if constexpr (requires(std::ostream & os) { os << from; }) {
            engine::Log::Info("Copy Field = " + std::string(name) + " - value = " + ToText(from));
        } else {
            engine::Log::Info("Copy Field = " + std::string(name) + " - value = ?");
        }
    }

    // Destroys every direct child's object, last child first; at once when `immediate`,
    // else at the end of the frame. A null object does nothing.
    static void RemoveAllChilds(engine::GameObject* go, bool immediate);
    static void RemoveAllChilds(engine::Transform* transform, bool immediate);

    // Every T in `go`'s descendants (inactive ones too when asked), never the ones on `go`.
    template <class T>
    static std::vector<T*> GetChildComponents(engine::GameObject* go, bool includeInactive) {
        std::vector<T*> out;
        if (!go) return out;
        for (auto& child : go->children()) {
            auto part = child->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    // The T of each direct child that has one, in child order.
    template <class T>
    static std::vector<T*> GetFirstChildComponents(engine::Transform* transform) {
        std::vector<T*> out;
        if (!transform) return out;
        for (int i = 0; i < transform->childCount(); ++i)
            if (T* t = transform->GetChild(i)->template GetComponent<T>()) out.push_back(t);
        return out;
    }

private:
    template <class V>
    static std::string ToText(const V& value) {
        std::ostringstream os;
        os << value;
        return os.str();
    }
};
