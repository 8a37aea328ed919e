#include "engine/platform/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/platform/sdl/SurfaceImage.h"

namespace engine::ImageCodec {

namespace {
std::optional<DecodedImage> FromSurface(SDL_Surface* surface, std::string* error) {
    if (!surface) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    auto img = TakeSurface(surface);
    if (!img && error) *error = SDL_GetError();
    return img;
}
}  // namespace

bool IsSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

std::optional<DecodedImage> DecodeFile(const std::string& path, std::string* error) {
    return FromSurface(IMG_Load(path.c_str()), error);
}

std::optional<DecodedImage> DecodeSvg(const std::vector<uint8_t>& bytes, int width, int height, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "empty SVG";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    SDL_Surface* s = (width > 0 && height > 0) ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    return FromSurface(s, error);
}

bool WritePng(const std::string& path, const DecodedImage& image, std::string* error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        if (error) *error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine::ImageCodec
