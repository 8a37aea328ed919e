#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "progress/SongInfo.h"

namespace engine {
class AudioClip;
class Canvas;
}  // namespace engine

// The values that pass between scenes during one run: the chosen song's record entry, its
// audio and content bytes, the previewed song, and the canvas popups open under. Never
// stored; empty (IdSongReviewCurrent -1) in each new world. Main thread.
class GameDataManager {
public:
    static SongInfoPtr& SongInfoCurrent() { return S().SongInfoCurrent; }
    static std::shared_ptr<engine::AudioClip>& Audio() { return S().Audio; }
    // The song's stored (encrypted) content bytes.
    static std::vector<uint8_t>& FileBinalys() { return S().FileBinalys; }
    static float& TotalSecondMusic() { return S().TotalSecondMusic; }
    static int32_t& IdSongReviewCurrent() { return S().IdSongReviewCurrent; }
    static engine::Ref<engine::Canvas>& MainCanvas() { return S().MainCanvas; }
    static std::string& OldSong() { return S().OldSong; }
    static std::string& NewSong() { return S().NewSong; }

    // Back to the start-of-run values.
    static void Reset() { S() = State{}; }

private:
    struct State {
        SongInfoPtr SongInfoCurrent;
        std::shared_ptr<engine::AudioClip> Audio;
        std::vector<uint8_t> FileBinalys;
        float TotalSecondMusic = 0;
        int32_t IdSongReviewCurrent = -1;
        engine::Ref<engine::Canvas> MainCanvas;
        std::string OldSong;
        std::string NewSong;
    };
    static State& S() { return engine::CurrentWorld().Get<State>(); }
};
