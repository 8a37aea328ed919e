#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Korvalin::Synth::BinaryContent {

// One slot of an event's `Parameters`: empty, a byte, an unsigned 32-bit number, a text or
// a byte array. Plain value, trivially copyable so that events cost nothing to make or free.
// Texts and byte arrays are owned by the BinaryContentFile that parsed them: a slot holding
// one is valid as long as that file.
class BoxedValue {
public:
    enum class Kind : std::uint8_t { Empty, Byte, UInt32, Text, Bytes };

    constexpr BoxedValue() = default;
    static constexpr BoxedValue FromByte(std::uint8_t value) { return BoxedValue(Kind::Byte, value, nullptr); }
    static constexpr BoxedValue FromUInt32(std::uint32_t value) {
        return BoxedValue(Kind::UInt32, value, nullptr);
    }
    // `storage` must outlive the slot (the parsing file keeps it).
    static BoxedValue FromText(const std::string& storage) { return BoxedValue(Kind::Text, 0, &storage); }
    static BoxedValue FromBytes(const std::string& storage) { return BoxedValue(Kind::Bytes, 0, &storage); }

    Kind kind() const { return m_kind; }
    bool has_value() const { return m_kind != Kind::Empty; }

    // Numeric slots read as their number; others read as 0.
    std::uint32_t AsNumber() const { return m_number; }
    std::uint8_t AsByte() const { return static_cast<std::uint8_t>(m_number); }
    // Text and byte slots read as their data; others read as empty.
    std::string_view AsText() const { return m_data ? std::string_view(*m_data) : std::string_view(); }
    std::span<const std::uint8_t> AsBytes() const {
        if (!m_data) return {};
        return {reinterpret_cast<const std::uint8_t*>(m_data->data()), m_data->size()};
    }

private:
    constexpr BoxedValue(Kind kind, std::uint32_t number, const std::string* data)
        : m_kind(kind), m_number(number), m_data(data) {}

    Kind m_kind = Kind::Empty;
    std::uint32_t m_number = 0;
    const std::string* m_data = nullptr;
};

}  // namespace Korvalin::Synth::BinaryContent
