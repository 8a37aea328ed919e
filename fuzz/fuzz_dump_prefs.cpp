// libFuzzer target: the developer view of the preferences (--dump-prefs) on raw bytes as
// prefs.json. Whatever the file holds, the view is printed as one JSON object, exits 0 or 1,
// and leaves the file as it was (it only reads).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "FuzzChecks.h"
#include "FuzzDataDir.h"
#include "app/DumpPrefs.h"
#include "engine/platform/Files.h"

using fuzzcheck::Require;

namespace {
std::filesystem::path g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = fuzzdir::Open("strumline-fuzz-dump-prefs");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = g_dir / "prefs.json";
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(original.data(), static_cast<std::streamsize>(original.size()));
    std::ostringstream out;
    const int code = DumpPrefs::Print(g_dir, out);
    Require(code == 0 || code == 1, "the dump exits 0 or 1");
    const auto view = nlohmann::json::parse(out.str(), nullptr, false);
    Require(!view.is_discarded() && view.is_object(), "the dump prints one JSON object");
    Require(code == (view.contains("error") ? 1 : 0), "an error in the view is the exit code");
    const auto after = engine::Files::Read(file);
    Require(after && std::string(after.bytes.begin(), after.bytes.end()) == original, "the dump leaves the file alone");
    return 0;
}
