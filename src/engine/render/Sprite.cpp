/*
 * Makes sprites and shares the loaded ones through a cache held in the current world, keyed by
 * path and pixels per unit.
 */
#include "engine/render/Sprite.h"
#include "engine/core/World.h"

#include <filesystem>
#include <map>

namespace engine {

namespace {
struct SpriteKey {
    std::string path;
    float ppu;
    bool operator<(const SpriteKey& o) const { return path != o.path ? path < o.path : ppu < o.ppu; }
};
struct SpriteState {
    // Weak, so the cache does not keep sprites alive; once the last user lets go, the next Load
    // builds a new one.
    std::map<SpriteKey, std::weak_ptr<Sprite>> loaded;
    std::shared_ptr<Sprite> white;
};
SpriteState& State() { return CurrentWorld().Get<SpriteState>(); }
}  // namespace

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, float pixelsPerUnit) {
    auto& slot = State().loaded[{path, pixelsPerUnit}];
    if (auto s = slot.lock()) return s;
    auto tex = Texture::Cached(path);
    // The slot stays empty on failure, so a later Load of the same path tries again.
    if (!tex) return nullptr;
    auto s = Create(tex, Rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())}, {0.5f, 0.5f},
                    pixelsPerUnit);
    s->m_name = std::filesystem::path(path).stem().string();
    slot = s;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       SpriteBorder border) {
    auto s = std::make_shared<Sprite>();
    s->m_texture = std::move(texture);
    s->m_rect = rect;
    s->m_pivot = pivot;
    // Sprite::size() divides by this value, so zero and negative scales fall back to 100.
    s->m_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
    s->m_border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::White() {
    auto& white = State().white;
    // Made on first use and held strongly, so it lives on when no renderer uses it.
    if (!white) white = Create(Texture::FromPixels(1, 1, {255, 255, 255, 255}), Rect{0, 0, 1, 1}, {0.5f, 0.5f}, 100.f);
    return white;
}

}  // namespace engine
