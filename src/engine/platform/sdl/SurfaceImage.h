#pragma once

#include <optional>

#include "engine/platform/ImageCodec.h"

struct SDL_Surface;

namespace engine {

// Copies an SDL surface of any format into RGBA bytes and frees it. Null gives nullopt.
// Shared by the image codec and the font engine; internal to platform/sdl.
std::optional<DecodedImage> TakeSurface(SDL_Surface* surface);

}  // namespace engine
