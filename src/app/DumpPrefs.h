#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

// The developer view of the stored preferences (`strumline --data-dir DIR --dump-prefs`):
// every stored key with the name it was hashed from, and the player and tutorial records
// parsed, printed as one JSON object. Read-only: a damaged file or record is reported, not
// moved or repaired.
namespace DumpPrefs {

// Prints the view of the preferences file in `dataDir`. Returns the process exit code.
int Print(const std::filesystem::path& dataDir, std::ostream& out);

// When the arguments hold --dump-prefs: applies --data-dir DIR if given, prints the view
// and returns the exit code; nothing otherwise.
std::optional<int> RunIfAsked(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace DumpPrefs
