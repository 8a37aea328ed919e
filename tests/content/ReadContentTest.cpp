/*
 * Exercises the ReadContent component inside an otherwise empty scene. The saved chart,
 * m_listNodeInfoSave, is the master copy: LoadContent fills and trims it,
 * ConfigListNodeByDurationMusic trims it against the length that musicDuration returns, and
 * GetListNode derives the working chart, m_listNodeInfo, from it. Most tests write the saved list
 * directly, so that each stage can be checked without a song. The last test covers LoadFile, which
 * needs neither scene nor component.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/storage/TempDir.h"

#include "content/ReadContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/AppPaths.h"

namespace {

using Korvalin::Data::NoteData;

NoteData At(float t, int order) {
    NoteData n;
    n.timeAppear = t;
    n.noteOrder = order;
    n.duration = order % 2 ? 0.5f : 0.f;
    n.isShake = order == 2;
    return n;
}

class ReadContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
        // The scene has to be loaded before the object is created in it; its builder adds nothing.
        engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("Empty");
        content = engine::SceneManager::CreateGameObject("ReadContent")->AddComponent<ReadContent>();
    }
    void TearDown() override {
        engine::SceneManager::Shutdown();
        engine::AppPaths::Reset();
    }
    ReadContent* content = nullptr;
};

TEST_F(ReadContentTest, TrimmingKeepsNotesFromTwoAndAHalfSecondsToJustBeforeTheEnd) {
    // Both limits are probed: 2.49 goes and 2.5 stays, 9.99 stays and 10, equal to the music
    // length, goes.
    content->m_listNodeInfoSave = {At(2.49f, 0), At(2.5f, 1), At(5.f, 2), At(9.99f, 3), At(10.f, 4), At(11.f, 5)};
    content->musicDuration = [] { return 10.f; };
    content->ConfigListNodeByDurationMusic();
    ASSERT_EQ(content->ListNodeSave().size(), 3u);
    EXPECT_FLOAT_EQ(content->ListNodeSave()[0].timeAppear, 2.5f);
    EXPECT_FLOAT_EQ(content->ListNodeSave()[2].timeAppear, 9.99f);
    content->GetListNode();
    ASSERT_EQ(content->m_listNodeInfo.size(), 3u);
    // Working times are shifted so that 2.5 s becomes 0; the note saved at 5 s therefore appears
    // at 2.5.
    EXPECT_FLOAT_EQ(content->m_listNodeInfo[0].timeAppear, 0.f);
    EXPECT_FLOAT_EQ(content->m_listNodeInfo[1].timeAppear, 2.5f);
    EXPECT_TRUE(content->m_listNodeInfo[1].isShake);
    EXPECT_EQ(content->m_listNodeInfo[2].noteOrder, 3);
}

TEST_F(ReadContentTest, WithoutAudioNothingIsTrimmed) {
    content->m_listNodeInfoSave = {At(1.f, 0), At(100.f, 1)};
    content->ConfigListNodeByDurationMusic();
    EXPECT_EQ(content->ListNodeSave().size(), 2u);
    // A length of 0 counts as unknown, just like an unset callback, so even the note at 1 s stays.
    content->musicDuration = [] { return 0.f; };
    content->ConfigListNodeByDurationMusic();
    EXPECT_EQ(content->ListNodeSave().size(), 2u);
}

TEST_F(ReadContentTest, TheWorkingChartIsRebuiltInFullAfterTheLevelDrainedIt) {
    content->m_listNodeInfoSave = {At(3.f, 0), At(4.f, 1)};
    content->GetListNode();
    content->m_listNodeInfo.clear();
    content->GetListNode();
    EXPECT_EQ(content->m_listNodeInfo.size(), 2u);
    EXPECT_EQ(content->ListNodeSave().size(), 2u);
}

TEST_F(ReadContentTest, TheTestSongLoadsTrimmedAndAReloadReplacesTheChart) {
    auto bytes = engine::AppPaths::ReadAsset("songs/test_click.bin");
    ASSERT_TRUE(bytes);
    content->musicDuration = [] { return 32.f; };
    content->LoadContent(*bytes);
    // 48 notes in the file; one at 1 s, one at 2 s and one after the audio are trimmed.
    EXPECT_EQ(content->ListNodeSave().size(), 45u);
    for (const auto& n : content->ListNodeSave()) {
        EXPECT_GE(n.timeAppear, 2.5f);
        EXPECT_LT(n.timeAppear, 32.f);
    }
    // This note lies inside the kept range, so trimming cannot remove it: appending instead of
    // replacing would give 45 + 1 + 45 = 91 notes.
    content->m_listNodeInfoSave.push_back(At(5.f, 99));
    content->LoadContent(*bytes);
    EXPECT_EQ(content->ListNodeSave().size(), 45u);
}

TEST_F(ReadContentTest, ContentThatCannotBeReadReachesTheCallerAndKeepsTheChart) {
    content->m_listNodeInfoSave = {At(3.f, 0)};
    const std::vector<uint8_t> garbage(64, 0x5a);
    EXPECT_ANY_THROW(content->LoadContent({}));
    EXPECT_ANY_THROW(content->LoadContent(garbage));
    // The old note must survive both throws, so a load may not clear the saved chart before
    // decoding has succeeded.
    EXPECT_EQ(content->ListNodeSave().size(), 1u);
}

// Whatever sits at the path, the read returns: a folder or a FIFO gives no bytes.
TEST(ReadContentFile, LoadFileReadsRegularFilesOnly) {
    TempDir dir;
    std::ofstream(dir.path() / "song.bin", std::ios::binary) << "abc";
    // Opening a FIFO for reading normally blocks until a writer arrives, so a plain open in
    // LoadFile would hang the test.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadContent::LoadFile((dir.path() / "song.bin").string()), (std::vector<uint8_t>{'a', 'b', 'c'}));
    for (const char* name : {"", "fifo", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadContent::LoadFile(*name ? (dir.path() / name).string() : dir.path().string()).empty());
    }
    EXPECT_TRUE(ReadContent::LoadFile("").empty());
}

}  // namespace
