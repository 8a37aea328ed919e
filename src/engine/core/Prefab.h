#pragma once

#include <functional>
#include <map>
#include <string>
#include "engine/core/World.h"

namespace engine {

class GameObject;
class Transform;

// An object template: a named function that builds an object tree. Templates are
// registered once (scene builders, the app) and copied at run time with Instantiate.
// A Prefab value is cheap to copy; an empty one instantiates nothing.
struct Prefab {
    std::string name;
    // Builds the tree under `parent` (the active scene's root when null) and returns its root.
    std::function<GameObject*(Transform* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// The templates by name.
class PrefabRegistry {
public:
    static void Register(Prefab prefab);
    static void Register(const std::string& name, std::function<GameObject*(Transform*)> build) {
        Register(Prefab{name, std::move(build)});
    }
    // An empty Prefab when the name is unknown.
    static Prefab Get(const std::string& name);
    static bool Has(const std::string& name);
    static void Clear();

private:
    struct State {
        std::map<std::string, Prefab> prefabs;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

// Builds a copy of `prefab` under `parent` (or at the active scene's root). Returns null
// for an empty template.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace engine
