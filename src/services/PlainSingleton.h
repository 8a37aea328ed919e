#pragma once

#include "engine/core/World.h"

namespace Korvalin::Utils {

// A plain (non-scene) object with one shared instance, made with its parameterless
// constructor on first access and kept in the current world until it ends.
// Derive as `class X : public Singleton<X>`, or use Singleton<X>::Instance() directly.
template <class T>
class Singleton {
public:
    static T& Instance() { return engine::CurrentWorld().Get<Slot>().value; }

private:
    struct Slot {
        T value;
    };
};

}  // namespace Korvalin::Utils

namespace Korvalin::CrossPromotion {

// The cross-promotion plug-in's identical copy; its instance is separate from Utils'.
template <class T>
class Singleton {
public:
    static T& Instance() { return engine::CurrentWorld().Get<Slot>().value; }

private:
    struct Slot {
        T value;
    };
};

}  // namespace Korvalin::CrossPromotion
