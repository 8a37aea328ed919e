#pragma once

#include <filesystem>
#include <string>

// A fresh writable folder for one run that must not touch the player's record (runs with
// the built-in player): made empty, removed with everything in it when this goes.
class ScratchDataDir {
public:
    // `tag` goes into the folder's name (the program's name).
    explicit ScratchDataDir(const std::string& tag);
    ~ScratchDataDir();
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

    // Empty when no folder could be made (the reason in error()).
    const std::filesystem::path& path() const { return m_path; }
    const std::string& error() const { return m_error; }

private:
    std::filesystem::path m_path;
    std::string m_error;
};
