#pragma once

#include <filesystem>
#include <ostream>

// The developer view of the stored preferences (`strumline --data-dir DIR --dump-prefs`):
// every stored key with the name it was hashed from, and the player and tutorial records
// parsed, printed as one JSON object. Read-only: a damaged file or record is reported, not
// moved or repaired.
namespace DumpPrefs {

// Prints the view of the preferences file in `dataDir`. Returns the process exit code.
int Print(const std::filesystem::path& dataDir, std::ostream& out);

}  // namespace DumpPrefs
