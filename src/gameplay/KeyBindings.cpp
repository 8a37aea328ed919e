/*
 * Maps the three actions to keys and answers whether an action was pressed or released this frame.
 * S() loads the stored bindings on first use, and every reader or writer of them goes through it.
 * Changes are written to the preferences at once, while the fixed arrow and pad extras are added
 * on each query and never stored.
 */
#include "gameplay/KeyBindings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

using engine::KeyCode;

// Both arrays follow the order of KeyAction, whose value is the index. The names are also the
// stored JSON keys, so renaming one makes its saved binding fall back to the default.
constexpr const char* kNames[] = {"left", "right", "power"};
constexpr std::array<KeyCode, 3> kDefaults = {KeyCode::F, KeyCode::J, KeyCode::Space};

size_t Index(KeyAction action) { return static_cast<size_t>(action); }

}  // namespace

KeyBindings::State& KeyBindings::S() {
    State& s = engine::CurrentWorld().Get<State>();
    if (s.loaded) return s;
    // Set before parsing, so unreadable text is parsed and warned about once, not on every query.
    s.loaded = true;
    s.keys = kDefaults;
    const std::string text = engine::PlayerPrefs::GetString(kPrefsKey, "");
    if (text.empty()) return s;
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test
    // below.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    std::array<KeyCode, 3> keys = kDefaults;
    bool ok = j.is_object();
    for (size_t i = 0; ok && i < keys.size(); ++i) {
        auto it = j.find(kNames[i]);
        // A missing name keeps its default: {"left":"A"} loads as A, J, Space.
        if (it == j.end()) continue;
        const KeyCode k = it->is_string() ? engine::KeyCodeNamed(it->get<std::string>().c_str()) : KeyCode::None;
        ok = CanBind(k);
        keys[i] = k;
    }
    // One key on two actions rejects the whole set: {"left":"J"} leaves right on its default J, so
    // J counts twice and the defaults are used.
    for (size_t i = 0; ok && i < keys.size(); ++i) ok = std::count(keys.begin(), keys.end(), keys[i]) == 1;
    if (ok)
        s.keys = keys;
    else
        engine::Log::Warning(std::string("KeyBindings: stored bindings unreadable, the defaults play: ") + text);
    return s;
}

void KeyBindings::Save() {
    nlohmann::json j;
    for (size_t i = 0; i < kDefaults.size(); ++i) j[kNames[i]] = engine::KeyCodeName(S().keys[i]);
    engine::PlayerPrefs::SetString(kPrefsKey, j.dump());
    engine::PlayerPrefs::Save();
}

KeyCode KeyBindings::Key(KeyAction action) { return S().keys[Index(action)]; }

KeyCode KeyBindings::DefaultKey(KeyAction action) { return kDefaults[Index(action)]; }

bool KeyBindings::CanBind(KeyCode key) {
    return key != KeyCode::None && key < KeyCode::Count && !engine::IsPadKey(key) && key != KeyCode::Escape &&
           key != KeyCode::P;
}

bool KeyBindings::Bind(KeyAction action, KeyCode key) {
    if (!CanBind(key)) return false;
    auto& keys = S().keys;
    auto other = std::find(keys.begin(), keys.end(), key);
    // The displaced action takes this one's old key, which keeps the keys distinct: with F, J,
    // Space, binding LeftLane to J gives J, F, Space. Rebinding an action to its own key changes
    // nothing.
    if (other != keys.end()) *other = keys[Index(action)];
    keys[Index(action)] = key;
    Save();
    return true;
}

void KeyBindings::Reset() {
    S().keys = kDefaults;
    engine::PlayerPrefs::DeleteKey(kPrefsKey);
    engine::PlayerPrefs::Save();
}

void KeyBindings::Unload() { engine::CurrentWorld().Get<State>().loaded = false; }

std::vector<KeyCode> KeyBindings::KeysFor(KeyAction action) {
    const auto& keys = S().keys;
    std::vector<KeyCode> out{keys[Index(action)]};
    // An arrow bound to some action is left out here, so it cannot play two actions or appear
    // twice in the list.
    auto arrow = [&](KeyCode a) {
        if (std::find(keys.begin(), keys.end(), a) == keys.end()) out.push_back(a);
    };
    switch (action) {
        case KeyAction::LeftLane:
            arrow(KeyCode::Left);
            out.insert(out.end(), {KeyCode::PadLeftShoulder, KeyCode::PadX, KeyCode::PadDpadLeft});
            break;
        case KeyAction::RightLane:
            arrow(KeyCode::Right);
            out.insert(out.end(), {KeyCode::PadRightShoulder, KeyCode::PadB, KeyCode::PadA, KeyCode::PadDpadRight});
            break;
        case KeyAction::Power: out.insert(out.end(), {KeyCode::PadLeftTrigger, KeyCode::PadRightTrigger}); break;
    }
    return out;
}

bool KeyBindings::Pressed(KeyAction action) {
    const auto keys = KeysFor(action);
    return std::any_of(keys.begin(), keys.end(), [](KeyCode k) { return engine::Input::GetKeyDown(k); });
}

bool KeyBindings::Released(KeyAction action) {
    const auto keys = KeysFor(action);
    // Letting go of F while the left arrow is still down is no release; the lane's hold goes on
    // until the last key is up.
    return std::any_of(keys.begin(), keys.end(), [](KeyCode k) { return engine::Input::GetKeyUp(k); }) &&
           std::none_of(keys.begin(), keys.end(), [](KeyCode k) { return engine::Input::GetKey(k); });
}
