#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {
class Component;

namespace detail {
// Process-wide numbering of component types, from 1: metadata, not state.
std::uint32_t NextComponentTypeIndex();
template <class T>
std::uint32_t ComponentTypeIndex() {
    static const std::uint32_t index = NextComponentTypeIndex();
    return index;
}

inline constexpr std::int32_t kNotCastable = INT32_MIN;
// Remembered answers of dynamic_cast from a component of one concrete type to a queried
// type, as the pointer offset (or kNotCastable). A failed dynamic_cast walks the whole class
// tree comparing type names, which made look-ups the bulk of a layout pass; the answer only
// depends on the two types, so it is worked out once per pair.
bool FindCast(std::uint32_t concrete, std::uint32_t query, std::int32_t& offset);
void KeepCast(std::uint32_t concrete, std::uint32_t query, std::int32_t offset);
}  // namespace detail
}  // namespace engine
