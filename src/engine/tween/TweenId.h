#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// What a tween is known by for Tweens::Kill / Complete / Pause and friends: nothing, a
// number (any integer or enum), an engine object (a GameObject*, Component* or ObjectId:
// the same object gives the same id whichever way it is named), or a string. A value type.
class TweenId {
public:
    TweenId() = default;
    template <class I>
    requires(std::is_integral_v<I> || std::is_enum_v<I>) TweenId(I value)
        : m_kind(Kind::Number), m_number(static_cast<int64_t>(value)) {}                     // NOLINT
    TweenId(ObjectId id) : m_kind(id.IsNull() ? Kind::None : Kind::Object), m_object(id) {}  // NOLINT
    template <class T>
    requires std::derived_from<T, Object> TweenId(const T* object)
        : TweenId(object ? object->GetInstanceID() : ObjectId{}) {}                     // NOLINT
    TweenId(std::string value) : m_kind(Kind::String), m_string(std::move(value)) {}    // NOLINT
    TweenId(std::string_view value) : m_kind(Kind::String), m_string(value) {}          // NOLINT
    TweenId(const char* value) : m_kind(Kind::String), m_string(value ? value : "") {}  // NOLINT

    bool IsNull() const { return m_kind == Kind::None; }
    bool IsObject() const { return m_kind == Kind::Object; }
    ObjectId object() const { return m_object; }
    bool operator==(const TweenId& o) const {
        if (m_kind != o.m_kind) return false;
        switch (m_kind) {
            case Kind::None: return true;
            case Kind::Number: return m_number == o.m_number;
            case Kind::Object: return m_object == o.m_object;
            case Kind::String: return m_string == o.m_string;
        }
        return false;
    }

private:
    enum class Kind : uint8_t { None, Number, Object, String };
    Kind m_kind = Kind::None;
    int64_t m_number = 0;
    ObjectId m_object;
    std::string m_string;
};

}  // namespace engine
