/*
 * Checks how AppPaths picks its data and assets folders and which asset names it agrees to read.
 * AppPaths keeps its folders in static state, so each test points it at a temporary folder or the
 * environment and the fixture resets it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/storage/AppPaths.h"

using engine::AppPaths;
namespace fs = std::filesystem;

namespace {

class AppPathsTest : public testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsole(false); }
    // Runs before m_dir is destroyed, so AppPaths lets go of the temporary folder before that
    // folder is removed.
    void TearDown() override { AppPaths::Reset(); }
    TempDir m_dir;
};

TEST_F(AppPathsTest, DataDirFollowsXdgAndIsCreatedOnDemand) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after the setenv
    // below.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
    AppPaths::Reset();
    EXPECT_EQ(AppPaths::DataDir(), m_dir.path() / "strumline");
    EXPECT_TRUE(fs::is_directory(m_dir.path() / "strumline"));

    AppPaths::SetDataDir(m_dir.path() / "override" / "deep");
    EXPECT_EQ(AppPaths::DataDir(), m_dir.path() / "override" / "deep");
    EXPECT_TRUE(fs::is_directory(m_dir.path() / "override" / "deep"));
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(AppPathsTest, DefaultAssetsDirIsFoundFromTheBuildTree) {
    // Both sides are made canonical so that symlinks or dot segments in either spelling do not
    // matter.
    EXPECT_EQ(fs::canonical(AppPaths::AssetsDir()), fs::canonical(STRUMLINE_SHIPPED_ASSETS_DIR));
    EXPECT_TRUE(AppPaths::ReadAsset("fonts/DejaVuSans.ttf").has_value());
}

TEST_F(AppPathsTest, ReadAssetStaysInsideTheAssetsFolder) {
    fs::create_directories(m_dir.path() / "assets" / "songs");
    // The length is given explicitly because the data begins with a zero byte, at which a plain C
    // string would end.
    std::ofstream(m_dir.path() / "assets" / "songs" / "a.bin", std::ios::binary) << std::string("\0ab", 3);
    std::ofstream(m_dir.path() / "secret", std::ios::binary) << "secret";
    AppPaths::SetAssetsDir(m_dir.path() / "assets");

    auto bytes = AppPaths::ReadAsset("songs/a.bin");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{0, 'a', 'b'}));

    const std::string secretPath = (m_dir.path() / "secret").string();
    // The first three names lead to a file that does exist, so their refusal comes from the folder
    // check and not from a missing file.
    for (const char* refused : {"../secret", "songs/../../secret", secretPath.c_str(), "", "songs", "songs/missing"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(AppPaths::ReadAsset(refused).has_value());
    }
}

}  // namespace
