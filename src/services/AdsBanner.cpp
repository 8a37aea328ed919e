/*
 * Shows a banner picture on a strip at the top or bottom edge and passes its taps to the caller.
 * Show reads and decodes the picture, has Build create the canvas if there is none, then swaps the
 * sprite and places the strip. Hide only deactivates the canvas, so the next Show reuses the same
 * objects.
 */
#include "services/AdsBanner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/ImageCodec.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AppPaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// A banner picture is small; anything larger is not one.
constexpr size_t kMaxBannerBytes = size_t{2} << 20;

}  // namespace

void AdsBanner::Build() {
    // Makes repeated calls harmless, and builds anew if the canvas has been destroyed.
    if (m_canvas.Get()) return;
    engine::GameObject* go = engine::CreateUIObject("AdsBannerCanvas", transform());
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetReferenceResolution({540, 960});
    canvas->SetSortingOrder(kSortingOrder);
    // A plate marks the banner's strip whatever the picture's shape.
    engine::GameObject* plate = engine::CreateUIObject("AdsBannerPlate", go->transform());
    plate->AddComponent<engine::Image>()->SetColor({0.f, 0.f, 0.f, 0.85f});
    engine::GameObject* picture = engine::CreateUIObject("AdsBannerImage", plate->transform());
    // The picture stretches over its plate, so Show has to size the plate alone.
    auto* fill = picture->GetComponent<engine::RectTransform>();
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    fill->SetSizeDelta({0, 0});
    m_image = picture->AddComponent<engine::Image>();
    m_image->SetPreserveAspect(true);
    auto* button = picture->AddComponent<engine::Button>();
    button->onClick.AddListener([this] { Click(); });
    m_canvas = go;
    go->SetActive(false);
}

bool AdsBanner::Show(const std::filesystem::path& image, bool top, float width, float height,
                     std::function<void()> onClick) {
    // Decoding comes before Build, so an unreadable picture creates no canvas.
    const auto bytes = engine::AppPaths::ReadFile(image, kMaxBannerBytes);
    std::string error;
    auto decoded = bytes ? engine::ImageCodec::DecodeRaster(*bytes, &error) : std::nullopt;
    if (!decoded) {
        engine::Log::Warning("Ads - banner picture unreadable: " + (bytes ? error : image.string()));
        return false;
    }
    const int w = decoded->width, h = decoded->height;
    auto texture = engine::Texture::FromPixels(w, h, std::move(decoded->rgba));
    auto sprite =
        engine::Sprite::Create(texture, engine::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f});
    Build();
    engine::Image* picture = m_image.Get();
    if (!picture) return false;
    picture->SetSprite(sprite);
    // The picture's parent is the plate.
    auto* rect = picture->transform()->parent()->gameObject()->GetComponent<engine::RectTransform>();
    // Anchor and pivot share the same edge, so the strip grows inward from it: at the top, a
    // height of 50 hangs 50 canvas units down.
    rect->SetAnchorMin({0.5f, top ? 1.f : 0.f});
    rect->SetAnchorMax({0.5f, top ? 1.f : 0.f});
    rect->SetPivot({0.5f, top ? 1.f : 0.f});
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({width, height});
    m_onClick = std::move(onClick);
    m_canvas->SetActive(true);
    return true;
}

void AdsBanner::Hide() {
    if (engine::GameObject* go = m_canvas.Get()) go->SetActive(false);
}

bool AdsBanner::IsShown() const {
    const engine::GameObject* go = m_canvas.Get();
    return go && go->activeSelf();
}

// The button's taps and calls from code both come through here; a hidden banner ignores them,
// though its handler is still stored.
void AdsBanner::Click() {
    if (IsShown() && m_onClick) m_onClick();
}
