#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Korvalin::Synth::BinaryContent {

// One slot of an event's `Parameters`: empty, a byte, an unsigned 32-bit number, a text or
// a byte array. A plain 8-byte value (the kind in the low bits, the number or a pointer
// above), so that events stay small and cost nothing to make, copy or free. Texts and byte
// arrays are owned by the BinaryContentFile that parsed them: a slot holding one is valid
// as long as that file.
class BoxedValue {
public:
    enum class Kind : std::uint8_t { Empty, Byte, UInt32, Text, Bytes };

    constexpr BoxedValue() = default;
    static constexpr BoxedValue FromByte(std::uint8_t value) { return BoxedValue(Pack(Kind::Byte, value)); }
    static constexpr BoxedValue FromUInt32(std::uint32_t value) { return BoxedValue(Pack(Kind::UInt32, value)); }
    // `storage` must outlive the slot (the parsing file keeps it).
    static BoxedValue FromText(const std::string& storage) { return BoxedValue(PackPointer(Kind::Text, storage)); }
    static BoxedValue FromBytes(const std::string& storage) { return BoxedValue(PackPointer(Kind::Bytes, storage)); }

    constexpr Kind kind() const { return static_cast<Kind>(m_bits & kKindMask); }
    constexpr bool has_value() const { return kind() != Kind::Empty; }

    // Numeric slots read as their number; others read as 0.
    constexpr std::uint32_t AsNumber() const {
        return IsNumber() ? static_cast<std::uint32_t>(m_bits >> kKindBits) : 0;
    }
    constexpr std::uint8_t AsByte() const { return static_cast<std::uint8_t>(AsNumber()); }
    // Text and byte slots read as their data; others read as empty.
    std::string_view AsText() const {
        const std::string* data = Data();
        return data ? std::string_view(*data) : std::string_view();
    }
    std::span<const std::uint8_t> AsBytes() const {
        const std::string* data = Data();
        if (!data) return {};
        return {reinterpret_cast<const std::uint8_t*>(data->data()), data->size()};
    }

private:
    static constexpr int kKindBits = 3;
    static constexpr std::uint64_t kKindMask = (1u << kKindBits) - 1;
    static_assert(alignof(std::string) >= (1u << kKindBits), "the kind lives in a pointer's free low bits");

    constexpr explicit BoxedValue(std::uint64_t bits) : m_bits(bits) {}
    static constexpr std::uint64_t Pack(Kind kind, std::uint32_t number) {
        return (std::uint64_t{number} << kKindBits) | static_cast<std::uint64_t>(kind);
    }
    static std::uint64_t PackPointer(Kind kind, const std::string& storage) {
        return reinterpret_cast<std::uintptr_t>(&storage) | static_cast<std::uint64_t>(kind);
    }
    constexpr bool IsNumber() const { return kind() == Kind::Byte || kind() == Kind::UInt32; }
    const std::string* Data() const {
        if (kind() != Kind::Text && kind() != Kind::Bytes) return nullptr;
        return reinterpret_cast<const std::string*>(static_cast<std::uintptr_t>(m_bits & ~kKindMask));
    }

    std::uint64_t m_bits = 0;
};

}  // namespace Korvalin::Synth::BinaryContent
