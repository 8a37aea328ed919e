/*
 * Puts the level's art into the scene: background layers, the platform, both lanes and the
 * hit-point marks. Backgrounds and platform are described by a JSON manifest that is read once and
 * shared by later calls, while lanes and hit marks use fixed files. Art goes through
 * SpriteOfHeight, so sizes here are in world units whatever the picture's resolution. The Add
 * functions return false when art they need cannot be loaded, which lets the caller keep its plain
 * look.
 */
#include "app/scenes/StageArt.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/AppPaths.h"

namespace StageArt {

namespace {

using engine::GameObject;
using engine::Vector3;

struct Layer {
    std::string file;
    engine::Vector2 center;
    float height = 1;
    // Applied to the platform only, which is stretched sideways to it; background layers are sized
    // by height alone.
    float width = 0;  // 0: as the art's own proportions give it
    int order = 0;
    int quality = 0;  // the lowest graphics quality level that shows it
};

struct Manifest {
    std::vector<std::vector<Layer>> backgrounds;
    Layer platform;
    bool ok = false;
};

const Manifest& Read() {
    // A function-local static runs this once, and a failure is kept as well: later calls neither
    // read the file again nor repeat the warning.
    static const Manifest manifest = [] {
        Manifest m;
        const char* path = "art/backgrounds/backgrounds.json";
        auto bytes = engine::AppPaths::ReadAsset(path);
        if (!bytes) {
            engine::Log::Warning(std::string("StageArt: ") + path + " is missing; the level keeps plain colours");
            return m;
        }
        try {
            const auto j = nlohmann::json::parse(bytes->begin(), bytes->end());
            // `file` and `height` are required, as at() throws without them and ends in the catch
            // below. The other keys may be left out.
            auto layer = [](const nlohmann::json& l) {
                Layer out;
                out.file = l.at("file").get<std::string>();
                if (l.contains("center")) out.center = {l["center"].at(0).get<float>(), l["center"].at(1).get<float>()};
                out.height = l.at("height").get<float>();
                out.width = l.value("width", 0.f);
                out.order = l.value("order", 0);
                out.quality = l.value("quality", 0);
                return out;
            };
            for (const auto& bg : j.at("backgrounds")) {
                std::vector<Layer> layers;
                for (const auto& l : bg.at("layers")) layers.push_back(layer(l));
                m.backgrounds.push_back(std::move(layers));
            }
            if (j.contains("platform")) m.platform = layer(j["platform"]);
            // Set last, so it is true only after the whole file was read and at least one
            // background found. AddBackground's modulo depends on that.
            m.ok = !m.backgrounds.empty();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("StageArt: ") + path + " cannot be read (" + e.what() +
                                 "); the level keeps plain colours");
            // Drops the backgrounds read before the bad entry, so a damaged file gives none rather
            // than some.
            m.backgrounds.clear();
        }
        return m;
    }();
    return manifest;
}

// The sprite of an SVG or PNG scaled so that it is `heightUnits` tall.
engine::SpritePtr SpriteOfHeight(const std::string& file, float heightUnits) {
    // Loaded once to learn the picture's height, then again at the matching pixels per unit: 320
    // pixels wanted 1.6 units tall gives 320 / 1.6 = 200. A height of zero or less is refused
    // before the division.
    auto probe = engine::Sprite::Load(file);
    if (!probe || heightUnits <= 0) return nullptr;
    return engine::Sprite::Load(file, probe->rect().height / heightUnits);
}

engine::SpriteRenderer* Draw(GameObject* go, const engine::SpritePtr& sprite, const char* layer, int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
}

}  // namespace

bool AddBackground(GameObject* background, size_t index, float platformY) {
    const Manifest& m = Read();
    if (!m.ok) return false;
    // The index wraps round, so levels may outnumber backgrounds: with 3 of them, index 7 shows
    // number 1.
    const auto& layers = m.backgrounds[index % m.backgrounds.size()];
    // Every sprite is loaded before any object is made, so a missing picture returns false with
    // nothing left in the scene. The Layer pointers stay valid because the manifest is static.
    std::vector<std::pair<const Layer*, engine::SpritePtr>> sprites;
    for (const Layer& l : layers) {
        auto sprite = SpriteOfHeight(l.file, l.height);
        if (!sprite) return false;
        sprites.emplace_back(&l, std::move(sprite));
    }
    for (const auto& [layer, sprite] : sprites) {
        GameObject* go = engine::SceneManager::CreateGameObject(sprite->name(), background->transform());
        go->transform()->SetLocalPosition({layer->center.x, layer->center.y, 0});
        Draw(go, sprite, "Background", layer->order)->SetMinQualityLevel(layer->quality);
    }
    // The platform is optional: without an entry or its picture the background still counts as
    // added.
    if (!m.platform.file.empty())
        if (auto sprite = SpriteOfHeight(m.platform.file, m.platform.height)) {
            // The top edge ends up at platformY + 0.5 whatever the art's height: for platformY =
            // -6 and height 2 the centre is -6.5 and the top -5.5.
            GameObject* go = engine::SceneManager::CreateGameObject("PlatformArt", background->transform());
            // The platform's top edge is the line a missed obstacle crosses.
            go->transform()->SetLocalPosition({0, platformY + 0.5f - m.platform.height * 0.5f, 0});
            Draw(go, sprite, "Background", m.platform.order);
            // Only x is scaled, so the height and the top edge stay put: art 8 units wide with a
            // manifest width of 12 gets 1.5.
            const float width = sprite->size().x;
            if (width > 0 && m.platform.width > 0) go->transform()->SetLocalScale({m.platform.width / width, 1, 1});
        }
    return true;
}

// `pathRight` lists the right lane's points from the top down, in world space. The left lane uses
// the same points with x negated and its own art, so the two mirror each other about x = 0.
bool AddLanes(engine::Transform* parent, const std::vector<Vector3>& pathRight, float bottomY) {
    if (pathRight.size() < 2) return false;
    // The lane art is a vertical strip; each path segment gets one, turned and stretched
    // to fit, the last one carried on below the hit point to `bottomY`.
    constexpr float kWidth = 1.6f, kArtHeight = 12.8f;
    for (bool right : {false, true}) {
        auto sprite = SpriteOfHeight(right ? "art/lane_right.svg" : "art/lane_left.svg", kArtHeight);
        if (!sprite) return false;
        const float sx = right ? 1.f : -1.f;
        const float artWidth = sprite->size().x;
        for (size_t i = 1; i < pathRight.size(); ++i) {
            Vector3 a{pathRight[i - 1].x * sx, pathRight[i - 1].y, 0}, b{pathRight[i].x * sx, pathRight[i].y, 0};
            // Carries the last segment on along its own slope. From a = (2, 4) to b = (3, 0) with
            // bottomY = -4 the factor is 8 / 4 = 2, so b becomes (4, -4). The segment must
            // descend, since its drop is the divisor.
            if (i + 1 == pathRight.size() && b.y > bottomY) b = a + (b - a) * ((a.y - bottomY) / (a.y - b.y));
            const Vector3 d = b - a;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // Two equal points have no direction to turn the strip to, so they get no object.
            if (length <= 0) continue;
            GameObject* go = engine::SceneManager::CreateGameObject(
                std::string(right ? "LaneRight" : "LaneLeft") + std::to_string(i), parent);
            // The strip is centred on the segment's midpoint, so turning and stretching it keep
            // both ends on the path points. Straight down needs no turn, and d = (1, -1) gives
            // atan2(1, 1), or 45 degrees.
            go->transform()->SetPosition((a + b) * 0.5f);
            // Angle of the segment away from straight down, in degrees.
            go->transform()->SetLocalEulerAngles({0, 0, std::atan2(d.x, -d.y) * 180.f / 3.14159265f});
            // The strip is 12.8 tall before scaling, so a segment 6.4 long gets a y scale of 0.5.
            // The x scale brings any art to 1.6 wide.
            go->transform()->SetLocalScale({kWidth / artWidth, length / kArtHeight, 1});
            Draw(go, sprite, "Platform", 0);
        }
    }
    return true;
}

bool AddHitPoint(GameObject* hitPoint, bool right) {
    auto sprite = SpriteOfHeight(right ? "art/hit_right.svg" : "art/hit_left.svg", 1.6f);
    if (!sprite) return false;
    GameObject* go = engine::SceneManager::CreateGameObject("HitPointArt", hitPoint->transform());
    // Order 1 puts the mark above the lane strips, which use order 0 in the same sorting layer.
    Draw(go, sprite, "Platform", 1);
    return true;
}

}  // namespace StageArt
