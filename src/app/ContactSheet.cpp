/*
 * Poses the game's skeletons and stage art in one scene and has it drawn into a single picture.
 * Sections() turns the skeleton templates into lists of poses, Build() lays these out in grids
 * from the top of the picture downwards and puts the sprites in the room that is left, and
 * Render() hands Build to the scene manager and loads it from within the screenshot callback. A
 * template or sprite that cannot be found leaves a gap or no entry, and the rest is still drawn.
 */
#include "app/ContactSheet.h"

#include <vector>

#include "app/Screenshot.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/FontEngine.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "gameplay/SkeletonTemplates.h"

namespace ContactSheet {

namespace {

using engine::Vector3;

// Together with kWorldWidth this fixes the scale: 1620 px over 24 units is 67.5 px per unit.
constexpr int kWidthPx = 1620, kHeightPx = 2880;
constexpr float kWorldWidth = 24.f;  // the 9:16 play field shows 24 x 42.7 units

// One posed skeleton: a template shown in an animation at a time, optionally in a skin.
struct Pose {
    // An empty skin leaves the skeleton as AddSkeleton() made it, and an empty label draws no
    // caption.
    std::string templateName, animation;
    float time;
    std::string skin;
    std::string label;
};

// A titled grid whose sizes are in world units. cellWidth also decides the number of columns, and
// originY is measured up from the bottom edge of the cell.
struct Section {
    std::string title;
    std::vector<Pose> poses;
    float cellWidth, cellHeight, originY;  // originY: where the skeleton's origin sits in its cell
};

// The order of the returned sections is their order down the page. Without a "Player" template the
// first two are still returned, with a title and no poses.
std::vector<Section> Sections() {
    std::vector<Section> out;
    const auto* player = SkeletonTemplates::Find("Player");
    Section states{"character states", {}, 3.f, 3.3f, 0.35f};
    Section skins{"guitar skins (guitar id order)", {}, 2.4f, 3.3f, 0.35f};
    if (player) {
        for (const auto& a : player->player) {
            const auto* anim = a.m_animName.c_str();
            // Show each move at its most telling moment: a strike mid-swing, a fall at its end.
            float t = 0.13f;
            // rfind(text, 0) == 0 is a prefix test. The first match wins, so a name that starts
            // with "Lose" gets 0.79 even if it also contains "Kick"; "Pre_Idle" needs its own test
            // because it does not start with "Idle".
            const std::string n = a.m_animName;
            if (n.rfind("Lose", 0) == 0)
                t = 0.79f;
            else if (n == "Power")
                t = 0.6f;
            else if (n == "Pre_Idle")
                t = 0.18f;
            else if (n.rfind("Idle", 0) == 0)
                t = 0.4f;
            else if (n.find("Kick") != std::string::npos)
                t = 0.17f;
            else if (n == "Win" || n == "Win2")
                t = 0.3f;
            states.poses.push_back({"Player", anim, t, "Ghitar1", n});
        }
        // Every skin is shown in the same animation at time 0, so that only the skin differs
        // between cells.
        for (const auto& s : player->skins) skins.poses.push_back({"Player", "Idle", 0.f, s, s});
    }
    out.push_back(states);
    out.push_back(skins);

    Section obstacles{"obstacles: Normal Damage PreScary ScaryLoop Lose", {}, 1.6f, 1.6f, 0.75f};
    // Template name and skin; Obstacle2 is listed once without a skin and once for each of two
    // skins.
    const std::pair<const char*, const char*> creatures[] = {
        {"Obstacle0", ""},    {"ObstacleNewLeft1", ""},  {"ObstacleNewLeft2", ""},  {"LazerEnemyLeft", ""},
        {"Obstacle1", ""},    {"ObstacleNewRight1", ""}, {"ObstacleNewRight2", ""}, {"LazerEnemyRight", ""},
        {"Obstacle2", ""},    {"Obstacle2", "left"},     {"Obstacle2", "right"},    {"EnemyBonusScore", ""},
        {"EnemyBonusGem", ""}};
    for (const auto& [name, skin] : creatures) {
        const auto* e = SkeletonTemplates::Find(name);
        if (!e) continue;
        for (const auto& a : e->obstacle) {
            const float t =
                a.m_animState == AnimState::Damage ? 0.07f : (a.m_animState == AnimState::Normal ? 0.4f : 0.2f);
            // Only the Normal pose is captioned, as "Obstacle2 left" for example; the creature's
            // other states carry an empty label.
            const std::string label =
                a.m_animState == AnimState::Normal ? std::string(name) + (*skin ? std::string(" ") + skin : "") : "";
            obstacles.poses.push_back({name, a.m_animName, t, skin, label});
        }
    }
    out.push_back(obstacles);

    Section effects{"effects: \"animation\" early and late; Perfect 1-4", {}, 2.f, 2.2f, 1.1f};
    for (const char* name : {"FxHit", "EffectHandHit", "EffectKickHit", "EffectDoubleHit", "FxEnemyExpolosion",
                             "FxHitEnemyBonusGem", "FxHitEnemyBonusScore", "FxTrailLeft", "FxTrailRight"}) {
        if (!SkeletonTemplates::Find(name)) continue;
        // Two cells per effect, at 0.07 and 0.2; the caption stands over the first.
        effects.poses.push_back({name, "animation", 0.07f, "", name});
        effects.poses.push_back({name, "animation", 0.2f, "", ""});
    }
    if (const auto* p = SkeletonTemplates::Find("PerfectEfffect"))
        for (const auto& a : p->perfect) effects.poses.push_back({"PerfectEfffect", a, 0.12f, "", a});
    out.push_back(effects);
    return out;
}

// `at` is the upper left corner of the text, which therefore grows to the right and down from it.
engine::GameObject* Label(engine::Scene& scene, const std::string& text, Vector3 at, float size, engine::Color c) {
    engine::GameObject* go = scene.CreateGameObject("label");
    go->transform()->SetPosition(at);
    auto* t = go->AddComponent<engine::TextRenderer>();
    t->SetText(text);
    t->SetCharacterSize(size);
    t->SetColor(c);
    t->SetAlignment(engine::TextAnchor::UpperLeft);
    t->SetSortingOrder(100);
    return go;
}

// The scale is given as pixels per unit: 320 px shown 1.6 units high makes 200. pxHeight has to
// match the picture's own height, or it comes out larger or smaller than heightUnits.
void Sprite(engine::Scene& scene, const std::string& path, Vector3 at, float heightUnits, float pxHeight) {
    auto sprite = engine::Sprite::Load(path, pxHeight / heightUnits);
    if (!sprite) return;
    engine::GameObject* go = scene.CreateGameObject(path);
    go->transform()->SetPosition(at);
    go->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
}

void Build(engine::Scene& scene) {
    const float worldHeight = kWorldWidth * kHeightPx / kWidthPx;
    engine::GameObject* cam = scene.CreateGameObject("Camera");
    // Centred at half the width and minus half the height, the camera puts world (0, 0) in the
    // picture's top left corner. All positions below rely on this: x runs from 0 to 24 and y from
    // 0 down to about -42.67.
    cam->transform()->SetPosition({kWorldWidth / 2, -worldHeight / 2, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(worldHeight / 2);
    camera->SetBackgroundColor(engine::Color::FromHex(0x0B0618ff));

    const engine::Color title = engine::Color::FromHex(0xFFD23Dff), caption = engine::Color::FromHex(0xB8B0D8ff);
    // The top edge of the next free strip; it only ever moves down.
    float y = -0.3f;
    for (const Section& s : Sections()) {
        Label(scene, s.title, {0.3f, y, 0}, 0.42f, title);
        y -= 0.55f;
        const int perRow = std::max(1, static_cast<int>(kWorldWidth / s.cellWidth));
        for (size_t i = 0; i < s.poses.size(); ++i) {
            const Pose& p = s.poses[i];
            // The centre of the column. With 3-unit cells there are 8 per row, so pose 9 lands in
            // column 1 at x = 4.5, one cell height below the first row.
            const float cx = (static_cast<float>(i % static_cast<size_t>(perRow)) + 0.5f) * s.cellWidth;
            const float top = y - static_cast<float>(i / static_cast<size_t>(perRow)) * s.cellHeight;
            engine::GameObject* go = scene.CreateGameObject(p.templateName);
            go->transform()->SetPosition({cx, top - s.cellHeight + s.originY, 0});
            engine::SkeletonAnimation* skel = SkeletonTemplates::AddSkeleton(go, p.templateName);
            // The index still counts this pose, so its cell stays empty and the others keep their
            // places.
            if (!skel) continue;
            if (!p.skin.empty()) skel->SetSkin(p.skin);
            // Played without looping, so that a time past the end does not wrap round to the
            // start.
            skel->state()->SetAnimation(0, p.animation, false);
            skel->Step(p.time);
            skel->timeScale = 0;  // hold the pose through the frame that draws it
            if (!p.label.empty())
                Label(scene, p.label, {cx - s.cellWidth / 2 + 0.08f, top - 0.05f, 0}, s.cellWidth > 2.f ? 0.22f : 0.17f,
                      caption);
        }
        // Rounded up so that a part-filled last row gets its full height: 13 poses at 8 per row
        // take 2 rows, and no poses take none.
        const size_t rows = (s.poses.size() + static_cast<size_t>(perRow) - 1) / static_cast<size_t>(perRow);
        y -= static_cast<float>(rows) * s.cellHeight + 0.3f;
    }

    Label(scene, "stage sprites", {0.3f, y, 0}, 0.42f, title);
    y -= 0.6f;
    // y is negative, so worldHeight + y is the height still free: at y = -30 this gives about
    // 12.27 units. The lower bound of 4 keeps the sizes below positive even when the sections have
    // used up the page.
    const float h = std::max(4.f, worldHeight + y - 0.4f);
    // h * 9 / 32 is half the width of a 9:16 picture of height h, which puts its left edge at 0.2.
    Sprite(scene, "art/stage_background.svg", {h * 9 / 32 + 0.2f, y - h / 2, 0}, h, 1920);
    float x = h * 9 / 16 + 0.8f;
    Sprite(scene, "art/lane_left.svg", {x, y - h / 2, 0}, h, 1600);
    Sprite(scene, "art/lane_right.svg", {x + 1.4f, y - h / 2, 0}, h, 1600);
    x += 3.2f;
    Sprite(scene, "art/hit_left.svg", {x, y - 0.9f, 0}, 1.6f, 320);
    Sprite(scene, "art/hit_right.svg", {x + 1.9f, y - 0.9f, 0}, 1.6f, 320);
    Sprite(scene, "art/platform.svg", {x + 5.f, y - 0.9f, 0}, 1.2f, 220);
    const float hy = y - 2.2f;
    const char* holds[] = {"art/hold_body_left.svg", "art/hold_body_right.svg", "art/hold_body_lose.svg"};
    for (int i = 0; i < 3; ++i) Sprite(scene, holds[i], {x + i * 0.9f, hy - 1.5f, 0}, 3.f, 400);
    const char* tails[] = {"art/hold_tail_left.svg", "art/hold_tail_right.svg", "art/hold_tail_lose.svg",
                           "art/hold_head_lose.svg", "art/dot_1.svg",           "art/dot_2.svg",
                           "art/dot_3.svg"};
    // The life-lost flash frames the whole play field: shown here at a third of its size.
    engine::GameObject* flash = scene.CreateGameObject("LightLoseEffect");
    flash->transform()->SetPosition({x + 4.2f, hy - 5.2f, 0});
    flash->transform()->SetLocalScale({0.33f, 0.33f, 1});
    if (auto* skel = SkeletonTemplates::AddSkeleton(flash, "LightLoseEffect")) {
        skel->state()->SetAnimation(0, "animation", false);
        skel->Step(0.2f);
        skel->timeScale = 0;
        Label(scene, "LightLoseEffect", {x + 3.1f, hy - 3.2f, 0}, 0.22f, caption);
    }
    // The first four pictures fill the upper row; the three dots, smaller in both units and
    // pixels, go 1.1 units below. Index 5 is column 1 of the second row.
    for (int i = 0; i < 7; ++i)
        Sprite(scene, tails[i], {x + 3.f + (i % 4) * 1.f, hy - 0.5f - (i / 4) * 1.1f, 0}, i < 4 ? 0.8f : 0.4f,
               i < 4 ? 160 : 64);
}

}  // namespace

// The scene has to be registered before Write() runs the callback that loads it by name. Both
// shutdowns follow whether or not the picture was written, and the code from Write() is returned
// unchanged.
int Render(const std::string& path, std::ostream& err) {
    engine::SceneManager::RegisterScene("ContactSheet", Build);
    Screenshot::Options options;
    options.path = path;
    options.widthPx = kWidthPx;
    options.heightPx = kHeightPx;
    const int code = Screenshot::Write(
        options,
        [](engine::App&, std::string* error) {
            if (engine::SceneManager::LoadSceneNow("ContactSheet")) return true;
            *error = "the sheet cannot be built";
            return false;
        },
        err, "contact sheet");
    engine::SceneManager::Shutdown();
    engine::FontEngine::Shutdown();
    return code;
}

}  // namespace ContactSheet
