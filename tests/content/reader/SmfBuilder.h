/*
 * Builds MIDI test files from the inside out. Event helpers such as On and Tempo put a
 * variable-length delta time before their bytes, Concat joins events into a track body, and File
 * wraps each body in a track chunk behind one header. Nothing closes a track by itself: a body
 * ends with an end-of-track event only if the caller adds EndOfTrack.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Small Standard MIDI Files as byte tables for the content reader tests.
namespace smf {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Keeps the lowest size bytes, highest first: 480 in two bytes gives 01 E0. Higher bits are
// dropped silently, and size must not exceed 4, as wider shifts of a 32-bit value are undefined.
inline Bytes BigEndian(std::uint32_t value, int size) {
    Bytes out;
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

inline Bytes Header(int format, int trackCount, int division, std::uint32_t headerLength = 6) {
    Bytes out{'M', 'T', 'h', 'd'};
    // Only the length field follows headerLength; six data bytes are written whatever it says.
    Append(out, BigEndian(headerLength, 4));
    Append(out, BigEndian(static_cast<std::uint32_t>(format), 2));
    Append(out, BigEndian(static_cast<std::uint32_t>(trackCount), 2));
    Append(out, BigEndian(static_cast<std::uint32_t>(division), 2));
    return out;
}

inline Bytes Track(const Bytes& body) {
    Bytes out{'M', 'T', 'r', 'k'};
    Append(out, BigEndian(static_cast<std::uint32_t>(body.size()), 4));
    Append(out, body);
    return out;
}

// A file of the given track bodies, format 1 (0 for a single track).
inline Bytes File(std::initializer_list<Bytes> bodies, int division = 480) {
    Bytes out = Header(bodies.size() == 1 ? 0 : 1, static_cast<int>(bodies.size()), division);
    for (const Bytes& body : bodies) Append(out, Track(body));
    return out;
}

inline Bytes VarInt(std::uint32_t value) {
    // The last byte goes in first with its top bit clear, then higher groups of seven bits are put
    // before it with the top bit set. 480 gives 83 60, and 0 gives the single byte 00.
    Bytes out{static_cast<std::uint8_t>(value & 0x7F)};
    while (value >>= 7) out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

// Events with a delta time, for readable bodies.
inline Bytes On(std::uint32_t delta, int key, int velocity = 100, int channel = 0) {
    Bytes out = VarInt(delta);
    Append(out, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
                 static_cast<std::uint8_t>(velocity)});
    return out;
}
inline Bytes Off(std::uint32_t delta, int key, int channel = 0) {
    Bytes out = VarInt(delta);
    Append(out, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 0});
    return out;
}
inline Bytes Tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter) {
    Bytes out = VarInt(delta);
    Append(out, {0xFF, 0x51, 0x03});
    Append(out, BigEndian(microsecondsPerQuarter, 3));
    return out;
}
inline Bytes Meta(std::uint32_t delta, int type, const std::string& data) {
    Bytes out = VarInt(delta);
    // The length is a single byte here, so data must stay within 127 bytes; a set top bit would
    // announce a further length byte.
    Append(out, {0xFF, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(data.size())});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
inline Bytes EndOfTrack(std::uint32_t delta = 0) {
    Bytes out = VarInt(delta);
    Append(out, {0xFF, 0x2F, 0x00});
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) Append(out, part);
    return out;
}

}  // namespace smf
