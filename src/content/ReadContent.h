#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/MusicInfo.h"
#include "content/reader/NoteData.h"
#include "engine/core/Component.h"

// Turns the chosen song's content bytes into the note chart the level plays: the
// generated chart (made once per scene, trimmed to the audio, kept for restarts) and the
// working chart (rebuilt 2.5 s earlier at every start, drained by the spawner). A
// component of the "Game" scene; lives with it.
class ReadContent : public engine::Component {
public:
    std::string m_fileName;
    std::vector<Korvalin::Data::NoteData> m_listNodeInfo;
    std::vector<MusicInfo> m_listMusicInfo;
    std::vector<Korvalin::Data::NoteData> m_listNodeInfoSave;

    // The audio length used by the trimming; the scene wires it to the music player.
    // Empty: nothing is trimmed.
    std::function<float()> musicDuration;

    void LoadContent(std::span<const uint8_t> data);
    void GetListNode();
    void ConfigListNodeByDurationMusic();
    const std::vector<Korvalin::Data::NoteData>& ListNodeSave() const { return m_listNodeInfoSave; }

    void Load();
    void LoadFileBinany() { Load(); }
    static std::vector<uint8_t> LoadFile(const std::string& filePath);
    void LoadFileNameMusic();
};
