#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/ContactSheet.h"
#include "engine/platform/ImageCodec.h"
#include "engine/storage/AppPaths.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// SDL's offscreen video driver loads Mesa's EGL and software GL, which keep allocations
// until exit and are unloaded before the leak checker can name them, so no suppression
// can match them. Those are not ours; every other test still checks our code for leaks.
#define STRUMLINE_THIRD_PARTY_LEAKS __lsan::ScopedDisabler lsanOff
#else
#define STRUMLINE_THIRD_PARTY_LEAKS
#endif

TEST(ContactSheet, RendersEveryPoseIntoOnePng) {
    engine::AppPaths::SetAssetsDir(STRUMLINE_TEST_ASSETS_DIR);
    const auto path = std::filesystem::path(STRUMLINE_BINARY_DIR) / "contact_sheet_test.png";
    std::filesystem::remove(path);
    std::ostringstream err;
    {
        STRUMLINE_THIRD_PARTY_LEAKS;
        ASSERT_EQ(ContactSheet::Render(path.string(), err), 0) << err.str();
    }
    auto image = engine::ImageCodec::DecodeFile(path.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1620);
    EXPECT_EQ(image->height, 2880);
    // Most of the sheet is the dark page; the art must cover a good part of it.
    size_t lit = 0;
    for (size_t i = 0; i + 3 < image->rgba.size(); i += 4)
        lit += image->rgba[i] + image->rgba[i + 1] + image->rgba[i + 2] > 120;
    EXPECT_GT(lit, image->rgba.size() / 4 / 20);
    engine::AppPaths::Reset();
}
