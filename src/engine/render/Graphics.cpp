/*
 * Holds the play field's size, at least one pixel each way and passed on to Device when set, and
 * fits a field of fixed aspect into a drawable area.
 */
#include "engine/render/Graphics.h"

#include "engine/device/Device.h"

namespace engine {

void Graphics::SetScreenSize(int width, int height) {
    S().width = width > 0 ? width : 1;
    S().height = height > 0 ? height : 1;
    Device::SetScreenSize(S().width, S().height);
}

Rect Graphics::Letterbox(int drawableWidth, int drawableHeight) {
    if (drawableWidth <= 0 || drawableHeight <= 0) return {0, 0, 1, 1};
    float w = static_cast<float>(drawableWidth), h = static_cast<float>(drawableHeight);
    float fieldW = w, fieldH = w / kAspect;
    // Full width is tried first, and full height is used if that is too tall. Were kAspect 2, a
    // 1000 x 400 area would give 800 x 400 at x = 100.
    if (fieldH > h) {
        fieldH = h;
        fieldW = h * kAspect;
    }
    // Whole pixels keep sprites sharp; centre the remainder.
    fieldW = std::max(1.f, std::floor(fieldW + 0.5f));
    fieldH = std::max(1.f, std::floor(fieldH + 0.5f));
    return {std::floor((w - fieldW) / 2), std::floor((h - fieldH) / 2), fieldW, fieldH};
}

void Graphics::Reset() {
    S().width = kDefaultWidth;
    S().height = kDefaultHeight;
    S().density = 1.f;
    S().viewport = {0, 0, kDefaultWidth, kDefaultHeight};
}

}  // namespace engine
