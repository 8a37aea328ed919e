#pragma once

// An editor-made data asset (a catalog, a template registry) with one shared instance:
// Init() registers the asset it is called on, the last call wins, and Instance() returns
// it (null before any Init). The app owns the assets for the whole run; an asset that goes
// away unregisters itself.
template <class T>
class SingletonScriptableObject {
public:
    static T* Instance() { return s_instance; }
    void Init() {
        s_instance = static_cast<T*>(this);
        s_owner = this;
    }

protected:
    SingletonScriptableObject() = default;
    ~SingletonScriptableObject() {
        if (s_owner == this) {
            s_instance = nullptr;
            s_owner = nullptr;
        }
    }

private:
    static inline T* s_instance = nullptr;
    static inline const void* s_owner = nullptr;  // the base part of s_instance
};
