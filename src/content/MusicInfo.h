#pragma once

#include <string>

// A developer pairing of a content file and its audio file, found in the assets folder.
struct MusicInfo {
    std::string m_musicName;
    std::string m_musicBinary;
};
