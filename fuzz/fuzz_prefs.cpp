// libFuzzer target: the preferences loader on raw bytes as prefs.json. A file that does not
// parse as a JSON object must be moved aside byte for byte and leave empty preferences; one
// that parses must read back through the typed getters and survive a save and a reload.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzChecks.h"
#include "FuzzDataDir.h"
#include "engine/core/Log.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using fuzzcheck::Require;
using nlohmann::json;

namespace {

// Set once by LLVMFuzzerInitialize and shared by the inputs that follow. The checks count on
// PlayerPrefs keeping its prefs.json in this folder.
fs::path g_dir;

// Runs before an input is written, because the checks below count the folder's files: a copy left
// by the previous input would make Entries() return two where one is required.
void ClearDir() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_dir, ec)) fs::remove_all(entry.path(), ec);
}

std::vector<fs::path> Entries() {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(g_dir)) out.push_back(entry.path());
    return out;
}

std::string ReadAll(const fs::path& path) {
    auto bytes = engine::AppPaths::ReadFile(path);
    Require(bytes.has_value(), "a file the loader left can be read");
    return std::string(bytes->begin(), bytes->end());
}

// What each typed getter must answer for a stored value (the defaults are sentinels no
// input can collide with through the comparison below).
void CheckGetters(const std::string& key, const json& value) {
    const std::string noString = "\x01no string";
    const std::string s = PlayerPrefs::GetString(key, noString);
    if (value.is_string()) {
        Require(s == value.get<std::string>(), "GetString returns a stored string");
    } else {
        Require(s == noString, "GetString of a non-string gives the default");
    }

    // Two defaults tell a stored 7 from a fallback: a stored 7 gives 7 and 7, a fallback gives 7
    // and -7.
    const int i = PlayerPrefs::GetInt(key, 7);
    const int j = PlayerPrefs::GetInt(key, -7);
    bool fitsInt = false;
    if (value.is_number_integer()) {
        // Asked first because get<int64_t> would wrap a large unsigned value: 18446744073709551615
        // would turn into -1 and seem to fit an int.
        if (value.is_number_unsigned()) {
            fitsInt = value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
        } else {
            const auto wide = value.get<int64_t>();
            fitsInt = wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max();
        }
    }
    if (fitsInt) {
        Require(i == j && json(i) == value, "GetInt returns a stored int");
    } else {
        Require(i == 7 && j == -7, "GetInt of anything but an int in range gives the default");
    }

    const float f = PlayerPrefs::GetFloat(key, 0.5f);
    if (value.is_number_float()) {
        // Both sides are narrowed to float, since a stored 0.1 read as a double does not equal
        // 0.1f.
        Require(f == static_cast<float>(value.get<double>()), "GetFloat returns a stored float");
    } else {
        // An integer counts as a non-float too: a stored 3 must give 0.5 here, not 3.
        Require(f == 0.5f, "GetFloat of a non-float gives the default");
    }
    Require(PlayerPrefs::HasKey(key), "HasKey of a stored key");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = fuzzdir::Open("strumline-fuzz-prefs");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ClearDir();
    const fs::path file = g_dir / "prefs.json";
    const std::string original(reinterpret_cast<const char*>(data), size);
    {
        // The block closes the stream, so the bytes are flushed before Load opens the file.
        std::ofstream out(file, std::ios::binary);
        out.write(original.data(), static_cast<std::streamsize>(original.size()));
        Require(static_cast<bool>(out), "the input is written");
    }
    // Reset comes first so that values held in memory from the previous input do not reach the
    // checks.
    PlayerPrefs::Reset();
    PlayerPrefs::Load();

    // The game writes flat values; files nested deeper than 64 levels count as damaged.
    int deepest = 0;
    const json parsed = json::parse(
        original.begin(), original.end(),
        [&deepest](int depth, json::parse_event_t event, json&) {
            // The parser reports the outermost container at depth 0, so one is added: {"a":[1]}
            // gives 2. A depth of 64 still passes and 65 counts as damaged.
            if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start)
                deepest = std::max(deepest, depth + 1);
            return true;
        },
        false);
    // Empty input lands here as well, since it does not parse, and so do valid documents such as 5
    // or [1], which are not objects.
    if (parsed.is_discarded() || !parsed.is_object() || deepest > 64) {
        const auto entries = Entries();
        Require(entries.size() == 1, "a damaged file leaves exactly one file: the moved-aside copy");
        Require(entries[0].filename().string().starts_with("prefs.json.corrupt-"), "the copy is named for what it is");
        Require(ReadAll(entries[0]) == original, "the moved-aside copy holds the original bytes");
        Require(!PlayerPrefs::HasKey("") && PlayerPrefs::GetString("a", "d") == "d", "damaged file: empty preferences");
        PlayerPrefs::SetInt("fresh", 1);
        Require(PlayerPrefs::Save(), "empty preferences save");
        // Load is not called after this Reset: the getter below has to bring the saved file back
        // by itself.
        PlayerPrefs::Reset();
        Require(PlayerPrefs::GetInt("fresh") == 1, "the fresh preferences load again");
        Require(ReadAll(entries[0]) == original, "a later save leaves the moved-aside copy alone");
        return 0;
    }

    Require(ReadAll(file) == original, "a file that parses is left as it is");
    Require(Entries().size() == 1, "a file that parses is not copied");
    size_t checked = 0;
    for (const auto& [key, value] : parsed.items()) {
        CheckGetters(key, value);
        // Caps the getter checks at 64 keys, so an input with thousands of them stays quick to
        // run; the comparison of the dumps further down covers the rest.
        if (++checked == 64) break;
    }
    Require(PlayerPrefs::Save(), "saving unchanged preferences succeeds");
    // Equal bytes ask for more than equal values: the spacing and the repeated key of {"a":1,
    // "a":2} must survive, which a rewrite from parsed values would lose.
    Require(ReadAll(file) == original, "saving unchanged preferences does not rewrite the file");

    // A change forces a write of everything; the reloaded values must be exactly those read.
    const std::string marker = "\x01fuzz marker";
    Require(!parsed.contains(marker), "the marker key is not in the input");
    PlayerPrefs::SetFloat(marker, 0.25f);
    Require(PlayerPrefs::Save(), "saving changed preferences succeeds");
    PlayerPrefs::Reset();
    PlayerPrefs::Load();
    const auto entries = Entries();
    Require(entries.size() == 1 && entries[0] == file, "a saved file reloads without being moved aside");
    // Compared as texts: copying or comparing deeply nested values recurses, their text does not.
    json expected = json::parse(original.begin(), original.end(), nullptr, false);
    // 0.25 is exact both as a float and as a double, so the value written through SetFloat prints
    // the same as this one. Insertion order does not matter either, as json objects keep their
    // keys sorted.
    expected[marker] = 0.25;
    const json reloaded = json::parse(ReadAll(file), nullptr, false);
    Require(!reloaded.is_discarded() && reloaded.dump() == expected.dump(),
            "a file that parsed round-trips through a save");
    Require(PlayerPrefs::GetFloat(marker) == 0.25f, "the marker reads back");
    checked = 0;
    for (const auto& [key, value] : parsed.items()) {
        CheckGetters(key, value);
        if (++checked == 64) break;
    }
    return 0;
}
