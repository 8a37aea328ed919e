#pragma once

#include <filesystem>
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

// The banner on the screen: a picture at the top or bottom edge, over every scene and
// popup, that reports taps. The ad SDK keeps it on its own object, which survives scene
// loads; Hide takes it off the screen until the next Show.
class AdsBanner : public engine::Component {
public:
    static constexpr int kSortingOrder = 900;

    // False, showing nothing, when the picture cannot be read or decoded.
    bool Show(const std::filesystem::path& image, bool top, float width, float height, std::function<void()> onClick);
    void Hide();
    bool IsShown() const;
    // Taps the banner as a finger would (headless runs and tests).
    void Click();

private:
    void Build();

    engine::Ref<engine::GameObject> m_canvas;
    engine::Ref<engine::Image> m_image;
    std::function<void()> m_onClick;
};
