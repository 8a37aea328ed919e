#pragma once

namespace Korvalin::Utils {

// A plain (non-scene) object with one shared instance, made with its parameterless
// constructor on first access (thread-safe) and kept until the program ends.
// Derive as `class X : public Singleton<X>`, or use Singleton<X>::Instance() directly.
template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }
};

}  // namespace Korvalin::Utils

namespace Korvalin::CrossPromotion {

// The cross-promotion plug-in's identical copy; its instance is separate from Utils'.
template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }
};

}  // namespace Korvalin::CrossPromotion
