#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Decoded pixels: RGBA bytes, rows top first.
struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Image decoding for the render layer, over SDL2_image. Needs no window, so headless
// runs read sizes and pixels the same way. SVG is rasterised at the size asked (0 x 0:
// the size the file declares). Errors come back as nullopt with `error` filled.
//
// Sizes come from the file, so they are checked before anything is allocated: an image
// larger than kMaxSide on a side or kMaxPixels in all is refused, and a rasterising size
// asked for is fitted inside those bounds.
namespace ImageCodec {
constexpr int kMaxSide = 8192;
constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

bool IsSvg(const std::string& path);
// PNG bytes.
std::optional<DecodedImage> DecodeRaster(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// A PNG file read through Files (screenshots in tests, the contact sheet).
std::optional<DecodedImage> DecodeFile(const std::string& path, std::string* error = nullptr);
std::optional<DecodedImage> DecodeSvg(const std::vector<uint8_t>& bytes, int width, int height,
                                      std::string* error = nullptr);
// The size an SVG's root element declares (width and height, else its viewBox), in pixels
// at 96 per inch, rounded up; nullopt when it declares none. DecodeSvg rasterises into
// this box, so it bounds the raster even where the rasteriser reads the file otherwise.
std::optional<std::pair<double, double>> SvgDeclaredSize(const std::vector<uint8_t>& bytes);
// Writes a PNG (screenshots).
bool WritePng(const std::string& path, const DecodedImage& image, std::string* error = nullptr);
}  // namespace ImageCodec

}  // namespace engine
