#pragma once

#include "engine/core/World.h"

// An editor-made data asset (a catalog, a template registry) with one shared instance:
// Init() registers the asset it is called on, the last call wins, and Instance() returns
// it (null before any Init). The app owns the assets for the whole run; an asset that goes
// away unregisters itself.
template <class T>
class SingletonScriptableObject {
public:
    static T* Instance() { return ScriptableState().instance; }
    void Init() {
        ScriptableState().instance = static_cast<T*>(this);
        ScriptableState().owner = this;
    }

protected:
    SingletonScriptableObject() = default;
    ~SingletonScriptableObject() {
        if (ScriptableState().owner == this) {
            ScriptableState().instance = nullptr;
            ScriptableState().owner = nullptr;
        }
    }

private:
    struct ScriptableSlot {
        T* instance = nullptr;
        const void* owner = nullptr;  // the base part of instance
    };
    static ScriptableSlot& ScriptableState() { return engine::CurrentWorld().Get<ScriptableSlot>(); }
};
