/*
 * Builds a temporary assets folder, points AppPaths at it and checks which paths Texture::Cached
 * and Sprite::Load accept. One SVG inside loads, while paths leading outside, a directory and an
 * enormous image are refused.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Texture paths (sprites, background layers, skeleton images) follow the asset rule: a
// path under the assets folder, never out of it by "..", an absolute path or a link.
TEST(TexturePaths, AreReadFromInsideTheAssetsFolderOnly) {
    Log::SetConsole(false);
    TempDir dir;
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"></svg>)";
    fs::create_directories(dir.path() / "assets" / "art");
    std::ofstream(dir.path() / "assets" / "art" / "in.svg") << svg;
    // This file exists, so refusing the paths that lead to it cannot be mistaken for a missing
    // file.
    std::ofstream(dir.path() / "out.svg") << svg;
    // The link lies inside assets but its target does not, so checking the path's text alone would
    // let it through.
    fs::create_symlink(dir.path() / "out.svg", dir.path() / "assets" / "art" / "link.svg");
    fs::create_directory(dir.path() / "assets" / "art" / "folder.svg");
    // Valid, tiny on disk, yet it asks for ten billion pixels.
    std::ofstream(dir.path() / "assets" / "art" / "huge.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000"></svg>)";
    AppPaths::SetAssetsDir(dir.path() / "assets");

    auto in = Texture::Cached("art/in.svg");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->width(), 8);
    const std::string absolute = (dir.path() / "out.svg").string();
    for (const std::string& refused :
         {absolute, std::string("../out.svg"), std::string("art/../../out.svg"), std::string("art/link.svg"),
          std::string("art/folder.svg"), std::string("art/huge.svg")}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(Texture::Cached(refused));
        EXPECT_FALSE(Sprite::Load(refused));
    }
    // Both settings are static and would otherwise carry over into later tests.
    Texture::ClearCache();
    AppPaths::Reset();
}

}  // namespace
