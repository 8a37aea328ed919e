/*
 * Turns content bytes into notes and prepares them for play. LoadContent fills m_listNodeInfoSave
 * and trims it to the audio length; GetListNode then derives m_listNodeInfo from it, so
 * LoadContent has to come first. The saved list is not changed by GetListNode, which lets a
 * restart rebuild the working list without generating the notes again. Load and LoadFileNameMusic
 * serve developers by working from the assets folder.
 */
#include "content/ReadContent.h"

#include <filesystem>
#include <sstream>

#include "content/reader/ContentNoteGenerator.h"
#include "content/reader/NoteGeneration.h"
#include "engine/storage/AppPaths.h"
#include "gameplay/GameConfig.h"
#include "progress/UserDataHelper.h"
#include "services/Development.h"

using Korvalin::Data::NoteData;

void ReadContent::LoadContent(std::span<const uint8_t> data) {
    // The content library never logs; its one warning (empty content) belongs in ours.
    static const bool warningsRouted = [] {
        // Registered through a static initializer, so it happens on the first load only, however
        // many components call this.
        Korvalin::Data::ContentNoteGenerator::SetWarningHandler(
            [](std::string_view message) { Development::Log(message, LogType::Warning); });
        return true;
    }();
    (void)warningsRouted;
    Korvalin::Data::NoteGeneration::LoadFileContent(
        data, Korvalin::Data::Difficulty::Easy,
        [this](std::vector<NoteData> notes) {
            // The chart is a developer's reading, not a fault: Log level, off the console by default.
            Development::Log("Here is the result of Content Tool", LogType::Log);
            Development::Log(
                "Each Note of content 2 important key are: <timeAppear>: Time It Appeare and  <stingIndex>: line index "
                "(max=5 line)",
                LogType::Log);
            // The table is built before the notes are moved away and trimmed, so the log also
            // lists notes that the trim removes.
            std::ostringstream table;
            table << "ID\tIndex\t TimeAppear \t Duration:";
            for (const auto& n : notes)
                table << "\n" << n.noteOrder << "\t" << n.stringIndex << "\t" << n.timeAppear << "\t\t" << n.duration;
            m_listNodeInfoSave.clear();
            m_listNodeInfoSave = std::move(notes);
            ConfigListNodeByDurationMusic();
            Development::Log(table.str(), LogType::Log);
        },
        [](const std::string& error) { Development::Log("Error:" + error, LogType::Error); });
}

void ReadContent::ConfigListNodeByDurationMusic() {
    const float length = musicDuration ? musicDuration() : 0.f;
    // A length of 0, which is also the result when musicDuration is not wired, leaves the chart
    // whole.
    if (length == 0) return;
    // Walks backwards so that an erase shifts only entries already checked. The test comes before
    // the decrement, so the unsigned index does not wrap inside the loop.
    for (size_t i = m_listNodeInfoSave.size(); i-- > 0;) {
        const float t = m_listNodeInfoSave[i].timeAppear;
        // Keeps times from the lead up to, but not including, the audio length. With a lead of 2.5
        // and a length of 180, 2.4 and 180 go while 2.5 stays. Writing !(t < length) also drops a
        // NaN time.
        if (t < GameConfig::SPEED_OBSTACLE_MOVE || !(t < length))
            m_listNodeInfoSave.erase(m_listNodeInfoSave.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ReadContent::GetListNode() {
    m_listNodeInfo.clear();
    m_listNodeInfo.reserve(m_listNodeInfoSave.size());
    for (const NoteData& n : m_listNodeInfoSave) {
        NoteData copy = n;
        // The trim removed times below this same lead, so a trimmed chart has no negative times at
        // this point.
        copy.timeAppear = n.timeAppear - GameConfig::SPEED_OBSTACLE_MOVE;
        m_listNodeInfo.push_back(copy);
    }
    if (!m_listMusicInfo.empty() && !m_listNodeInfo.empty()) {
        const float offset = UserDataHelper::UserData().OffsetTimeMusic();
        Development::Log("OffsetTimeMusic " + std::to_string(offset));
        // Read once before the loop, because the loop changes the front note too. A front time of
        // 1.5 and an offset of 0.1 add 1.6 to each note.
        const float shift = m_listNodeInfo.front().timeAppear + offset;
        for (NoteData& n : m_listNodeInfo) n.timeAppear += shift;
    }
}

// The developer path reads the file straight from the assets folder (no web request is
// needed on a desktop).
void ReadContent::Load() {
    const std::string path = (engine::AppPaths::AssetsDir() / m_fileName).string();
    Development::Log("Load Content In:" + path);
    auto bytes = engine::AppPaths::ReadAsset(m_fileName);
    // An asset that cannot be read leaves the current charts as they were.
    if (!bytes) return;
    Development::Log("Size Of File:" + std::to_string(bytes->size()), LogType::Warning);
    LoadContent(*bytes);
}

std::vector<uint8_t> ReadContent::LoadFile(const std::string& filePath) {
    if (filePath.empty()) return {};
    auto bytes = engine::AppPaths::ReadFile(filePath);
    // An unreadable file and an empty one both come back as an empty vector.
    return bytes ? *bytes : std::vector<uint8_t>{};
}

void ReadContent::LoadFileNameMusic() {
    m_listMusicInfo.clear();
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(engine::AppPaths::AssetsDir(), ec))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    for (const auto& name : names) {
        if (name.find(".mp3") != std::string::npos || name.find(".meta") != std::string::npos ||
            name.find(".json") != std::string::npos)
            continue;
        // Listed without audio at first; the pass below fills in the name, and an entry with no
        // match keeps it empty.
        m_listMusicInfo.push_back({"", name});
        Development::Log(name);
    }
    for (const auto& audio : names) {
        if (audio.find(".mp3") == std::string::npos) continue;
        // "a.mp3" gives the stem "a", which matches "a.bin" once its ".bin" is cut out. If several
        // files match, the last one stays.
        const std::string stem = audio.substr(0, audio.find(".mp3"));
        for (auto& info : m_listMusicInfo) {
            std::string bin = info.m_musicBinary;
            if (auto pos = bin.find(".bin"); pos != std::string::npos) bin.erase(pos, 4);
            if (bin == stem) info.m_musicName = audio;
        }
    }
}
