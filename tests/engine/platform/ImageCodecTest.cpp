/*
 * Runs the SVG and raster decoders on small inputs built in memory and on one PNG from the test
 * assets. The checks come in pairs: an input within the size bound decodes to the expected
 * dimensions, and one beyond it gives no image. For the size refusals the error text is checked
 * too, so a caller can tell the user what went wrong.
 */
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/ImageCodec.h"

using namespace engine;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Svg(const std::string& attributes) {
    // The commented-out svg tag and the rect's stroke-width are decoys: a size reader that took
    // the first match in the text would pick up 1e9 or 99999 instead of the root's own attributes.
    return Bytes(
        "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1e9\" height=\"1e9\"> -->\n<svg "
        "xmlns=\"http://www.w3.org/2000/svg\" " +
        attributes + "><rect width=\"4\" height=\"4\" fill=\"#fff\" stroke-width=\"99999\"/></svg>");
}

// The decoder allocates what the file declares, so the declared size is checked first.
TEST(ImageCodec, AnSvgIsRasterisedOnlyWithinTheSizeBound) {
    struct Case {
        std::string attributes;
        int width, height;  // 0: refused
    };
    // Units become pixels at 96 to the inch, so 72pt is 72 / 72 * 96 = 96, and 100in is 9600, too
    // long a side. Percentages fall back to the viewBox. 8000 x 8000 has acceptable sides but 64
    // million pixels, so it is the area that refuses it. 1e999 overflows a double, and the last
    // case declares no size at all.
    for (const Case& c : {Case{"width=\"96\" height=\"48\"", 96, 48},
                          {"width='10px' height='20px'", 10, 20},
                          {"viewBox=\"0 0 30 40\"", 30, 40},
                          {"width=\"100%\" height=\"100%\" viewBox=\"0,0,12,6\"", 12, 6},
                          {"width=\"1in\" height=\"72pt\"", 96, 96},
                          {"width=\"100000\" height=\"100000\"", 0, 0},
                          {"width=\"9000\" height=\"10\"", 0, 0},
                          {"width=\"8000\" height=\"8000\"", 0, 0},
                          {"width=\"100\" height=\"100in\"", 0, 0},
                          {"viewBox=\"0 0 1e300 1e300\"", 0, 0},
                          {"width=\"1e999\" height=\"5\"", 0, 0},
                          {"", 0, 0}}) {
        SCOPED_TRACE(c.attributes);
        std::string error;
        const auto img = ImageCodec::DecodeSvg(Svg(c.attributes), 0, 0, &error);
        if (c.width == 0) {
            EXPECT_FALSE(img);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(img) << error;
        EXPECT_EQ(img->width, c.width);
        EXPECT_EQ(img->height, c.height);
    }
}

TEST(ImageCodec, ARasterSizeAskedForIsFittedInsideTheBound) {
    std::string error;
    // The box shrinks to 8192 x 2; the art, scaled to fit it, comes out 8000 x 2.
    const auto img = ImageCodec::DecodeSvg(Svg("width=\"4000\" height=\"1\""), 100000, 25, &error);
    ASSERT_TRUE(img) << error;
    // 25 * 8192 / 100000 is about 2, which gives the shrunken box. Its height then allows a scale
    // of 2 and its width 2.048; the smaller wins, so 4000 x 1 becomes 8000 x 2.
    EXPECT_EQ(img->width, 8000);
    EXPECT_EQ(img->height, 2);
}

TEST(ImageCodec, APngIsDecodedOnlyWithinTheSizeBound) {
    const FileBytes pick = Files::Read(std::string(STRUMLINE_TEST_ASSETS_DIR) + "/demo/pick.png");
    ASSERT_TRUE(pick) << pick.message;
    std::string error;
    const auto img = ImageCodec::DecodeRaster(pick.bytes, &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, 128);

    // Its header says 100000 x 100000: refused before any pixel is made.
    std::vector<uint8_t> huge = pick.bytes;
    // A PNG's width starts at byte 16 and its height at byte 20, both big-endian, and 0x000186a0
    // is 100000. The header's checksum is left stale, so the message below must come from the size
    // check.
    for (size_t at : {size_t{16}, size_t{20}}) {
        huge[at] = 0x00;
        huge[at + 1] = 0x01;
        huge[at + 2] = 0x86;
        huge[at + 3] = 0xa0;
    }
    EXPECT_FALSE(ImageCodec::DecodeRaster(huge, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // No bytes at all, another format's signature, and a PNG cut off between its width and its
    // height.
    for (const auto& bad :
         {std::vector<uint8_t>{}, Bytes("GIF89a"), std::vector<uint8_t>(pick.bytes.begin(), pick.bytes.begin() + 20)}) {
        EXPECT_FALSE(ImageCodec::DecodeRaster(bad, &error));
    }
}

}  // namespace
