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
namespace ImageCodec {
bool IsSvg(const std::string& path);
std::optional<DecodedImage> DecodeFile(const std::string& path, std::string* error = nullptr);
std::optional<DecodedImage> DecodeSvg(const std::vector<uint8_t>& bytes, int width, int height,
                                      std::string* error = nullptr);
// Writes a PNG (screenshots).
bool WritePng(const std::string& path, const DecodedImage& image, std::string* error = nullptr);
}  // namespace ImageCodec

}  // namespace engine
