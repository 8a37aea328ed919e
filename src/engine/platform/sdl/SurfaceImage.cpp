/*
 * Turns an SDL surface into a tightly packed RGBA pixel buffer, using up the surface whether or
 * not the conversion works.
 */
#include "engine/platform/sdl/SurfaceImage.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>

namespace engine {

std::optional<DecodedImage> TakeSurface(SDL_Surface* surface) {
    if (!surface) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return std::nullopt;
    DecodedImage out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because SDL may pad them: pitch can exceed width * 4, while
    // the output has no gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace engine
