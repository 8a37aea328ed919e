#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "progress/SongInfo.h"

namespace engine {
class AudioClip;
class Canvas;
}  // namespace engine

// The values that pass between scenes during one run: the chosen song's record entry, its
// audio and content bytes, the previewed song, and the canvas popups open under. Never
// stored; empty (IdSongReviewCurrent -1) at each start of the app. Static; main thread.
class GameDataManager {
public:
    static inline SongInfoPtr SongInfoCurrent;
    static inline std::shared_ptr<engine::AudioClip> Audio;
    // The song's stored (encrypted) content bytes.
    static inline std::vector<uint8_t> FileBinalys;
    static inline float TotalSecondMusic = 0;
    static inline int32_t IdSongReviewCurrent = -1;
    static inline engine::Ref<engine::Canvas> MainCanvas;
    static inline std::string OldSong;
    static inline std::string NewSong;

    // Back to the start-of-run values (tests).
    static void Reset();
};
