#pragma once

#include "services/SingletonMono.h"

namespace Korvalin::CrossPromotion {

// The cross-promotion plug-in's own scene singleton form. Its rules are exactly those of
// Korvalin::Utils::SingletonMono (the first live T, or a new object "[@T]" with a new T;
// not persistent), and each T keeps its own stored instance, so it reuses that form.
// Derive as `class X : public SingletonCpro<X>`.
template <class T>
class SingletonCpro : public Korvalin::Utils::SingletonMono<T> {};

}  // namespace Korvalin::CrossPromotion
