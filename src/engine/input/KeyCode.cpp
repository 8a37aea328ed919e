/*
 * Converts key codes to names and back through a single table of text. A code is an index into the
 * table; the way back walks the same table through KeyCodeName and ignores letter case. Neither
 * direction fails on bad input: an unknown code reads as "None" and an unknown name gives
 * KeyCode::None.
 */
#include "engine/input/KeyCode.h"

#include <cctype>
#include <cstddef>

namespace engine {

// Returns static text, so the caller may keep the pointer and must not free it. Seen as size_t a
// negative value becomes a huge index, so the single upper bound also sends it to "None".
const char* KeyCodeName(KeyCode key) {
    // The order must match KeyCode's entry for entry, since the value is the index: 0 gives None,
    // 1 gives A, 26 gives Z and 27 gives Alpha0.
    static const char* const names[] = {"None",
                                        "A",
                                        "B",
                                        "C",
                                        "D",
                                        "E",
                                        "F",
                                        "G",
                                        "H",
                                        "I",
                                        "J",
                                        "K",
                                        "L",
                                        "M",
                                        "N",
                                        "O",
                                        "P",
                                        "Q",
                                        "R",
                                        "S",
                                        "T",
                                        "U",
                                        "V",
                                        "W",
                                        "X",
                                        "Y",
                                        "Z",
                                        "Alpha0",
                                        "Alpha1",
                                        "Alpha2",
                                        "Alpha3",
                                        "Alpha4",
                                        "Alpha5",
                                        "Alpha6",
                                        "Alpha7",
                                        "Alpha8",
                                        "Alpha9",
                                        "Space",
                                        "Return",
                                        "Escape",
                                        "Backspace",
                                        "Tab",
                                        "Delete",
                                        "Left",
                                        "Right",
                                        "Up",
                                        "Down",
                                        "LeftShift",
                                        "RightShift",
                                        "LeftControl",
                                        "RightControl",
                                        "LeftAlt",
                                        "RightAlt",
                                        "F1",
                                        "F2",
                                        "F3",
                                        "F4",
                                        "F5",
                                        "F6",
                                        "F7",
                                        "F8",
                                        "F9",
                                        "F10",
                                        "F11",
                                        "F12",
                                        "BackQuote",
                                        "Home",
                                        "End",
                                        "PageUp",
                                        "PageDown",
                                        "PadA",
                                        "PadB",
                                        "PadX",
                                        "PadY",
                                        "PadBack",
                                        "PadStart",
                                        "PadLeftShoulder",
                                        "PadRightShoulder",
                                        "PadLeftTrigger",
                                        "PadRightTrigger",
                                        "PadDpadUp",
                                        "PadDpadDown",
                                        "PadDpadLeft",
                                        "PadDpadRight"};
    // Stops the build when a key is added on one side only. It compares counts alone, so two
    // swapped entries would still compile.
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(KeyCode::Count));
    auto i = static_cast<size_t>(key);
    return i < static_cast<size_t>(KeyCode::Count) ? names[i] : "None";
}

// Linear search for a name equal to the whole argument, case aside: "pada" finds PadA. An empty
// string matches no entry and gives None.
KeyCode KeyCodeNamed(const char* name) {
    if (!name) return KeyCode::None;
    // Starts at 1 because "None" needs no match: falling out of the loop gives the same result.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const char* a = KeyCodeName(static_cast<KeyCode>(k));
        const char* b = name;
        // The casts to unsigned char matter because std::tolower is undefined for most negative
        // values, which a plain char can have for bytes outside ASCII.
        while (*a && *b &&
               std::tolower(static_cast<unsigned char>(*a)) == std::tolower(static_cast<unsigned char>(*b))) {
            ++a;
            ++b;
        }
        // Both texts must be used up, or a prefix would match: for "F10", entry F1 ends with a 0
        // left over, so the search goes on to F10.
        if (!*a && !*b) return static_cast<KeyCode>(k);
    }
    return KeyCode::None;
}

}  // namespace engine
