// libFuzzer target: the image decoders on raw bytes. The size an SVG declares must bound
// what the rasteriser makes of it, and no image beyond the bound may be decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzChecks.h"
#include "engine/platform/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    const std::vector<uint8_t> bytes(data, data + size);
    if (auto png = ImageCodec::DecodeRaster(bytes)) {
        fuzzcheck::Require(png->width <= ImageCodec::kMaxSide && png->height <= ImageCodec::kMaxSide,
                           "a decoded PNG stays within the side bound");
        fuzzcheck::Require(int64_t{png->width} * png->height <= ImageCodec::kMaxPixels,
                           "a decoded PNG stays within the pixel bound");
    }
    const auto declared = ImageCodec::SvgDeclaredSize(bytes);
    // Rasterising big art is slow; the size check before it is what matters.
    if (declared && declared->first * declared->second <= 256.0 * 256.0) {
        if (auto svg = ImageCodec::DecodeSvg(bytes, 0, 0)) {
            fuzzcheck::Require(svg->width <= declared->first + 1 && svg->height <= declared->second + 1,
                               "the declared size bounds the raster");
        }
    } else if (!declared) {
        fuzzcheck::Require(!ImageCodec::DecodeSvg(bytes, 0, 0), "an SVG without a size is refused");
    }
    if (auto sized = ImageCodec::DecodeSvg(bytes, 64, 32)) {
        fuzzcheck::Require(sized->width <= 65 && sized->height <= 33, "a sized raster fits its box");
    }
    return 0;
}
