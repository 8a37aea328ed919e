#pragma once

#include <cstdint>

namespace Korvalin::Data {

// What kind of note a NoteData is: a tap, a long note, or the two kinds generation never makes.
enum class NoteDataType : std::int32_t {
    Single = 0,
    Multi = 1,
    Slash = 2,
    Shake = 3,
};

}  // namespace Korvalin::Data
