/*
 * Builds the level scene "Game" in code, from prefab templates to the finished object graph. Build
 * sets the sorting layers, registers the templates and makes the app-wide audio players, then runs
 * the step functions in a fixed order over one SceneParts, in which each step leaves the pointers
 * that later steps read without a null check. Most visuals try a skeleton or an art file first and
 * fall back to plain shapes carrying the same components, so the level can be put together without
 * them. Components that need their fields when they wake are mostly added to an inactive object,
 * which is activated once it is wired.
 */
#include "app/scenes/GameScene.h"

#include "app/scenes/PopupTemplates.h"

#include <cmath>
#include <string>

#include "app/scenes/GameTuning.h"
#include "app/scenes/StageArt.h"
#include "common/PoolManager.h"
#include "content/ReadContent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/input/TouchArea.h"
#include "engine/render/Camera.h"
#include "engine/storage/AppPaths.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/DarkFillAnimation.h"
#include "gameplay/EffectSkelHandle.h"
#include "gameplay/EffectTimeToLive.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/HitPoint.h"
#include "gameplay/InputHandle.h"
#include "gameplay/LaneKeys.h"
#include "gameplay/LanePath.h"
#include "gameplay/LazerLine.h"
#include "gameplay/LifePlayerUI.h"
#include "gameplay/LineHitManager.h"
#include "gameplay/MusicManager.h"
#include "gameplay/NodeDecor.h"
#include "gameplay/ObstacleBonus.h"
#include "gameplay/ObstacleHold.h"
#include "gameplay/ObstacleLazer.h"
#include "gameplay/ObstacleTap.h"
#include "gameplay/ParticleEffectHandle.h"
#include "gameplay/PerfectEfffect.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerSkelHandle.h"
#include "gameplay/PowerBullet.h"
#include "gameplay/PowerPlayerUI.h"
#include "gameplay/SkeletonHandle.h"
#include "gameplay/SkeletonTemplates.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "gameplay/TextEffectAnim.h"
#include "gameplay/TextEffectManager.h"
#include "gameplay/TextEffectXPerfect.h"
#include "gameplay/TutorialIngame.h"
#include "gameplay/UIHub.h"
#include "ui/BackgroundManager.h"
#include "ui/BackgroundType.h"
#include "progress/GameDataManager.h"
#include "ui/SoundManager.h"
#include "ui/effects/GlowEffectUI.h"
#include "ui/effects/ScaleObject.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// kLeft and kRight tell the two lanes apart, and kLost is the grey of a missed hold. kLazer also
// colours the double-hit effects and kHold the hold sparks at the hit points, so changing either
// recolours more than the obstacle.
const Color kLeft{0.30f, 0.65f, 1.f, 1}, kRight{1.f, 0.40f, 0.35f, 1}, kHold{0.95f, 0.85f, 0.3f, 1},
    kLazer{0.75f, 0.45f, 1.f, 1}, kLost{0.45f, 0.45f, 0.45f, 1}, kGem{0.3f, 1.f, 0.9f, 1}, kScore{1.f, 0.9f, 0.2f, 1};

// The lowest graphics quality levels that show the decorative effects: the obstacles'
// trails from Fast, their sparks and the idle sparkle from Simple. The backgrounds' own
// layers say theirs in art/backgrounds/backgrounds.json.
constexpr int kQualityTrails = 1, kQualityAmbient = 2;

// Leaves the choice of scene to SceneManager, which is what templates need because they do not
// know who instantiates them. The scene's own parts use SceneParts::Make, which names its scene.
// `local` is relative to the parent, or a world position when there is none.
GameObject* Make(const std::string& name, Transform* parent, Vector3 local = {}) {
    GameObject* go = engine::SceneManager::CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

// Adds the renderer to `go` itself, so the radius is in that object's local units and scales with
// it. `order` ranks only within `layer`. The renderer is returned so that a caller can store it in
// a component's field.
engine::SpriteRenderer* Circle(GameObject* go, float radius, Color c, const char* layer, int order = 0) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetCircle(radius);
    r->SetColor(c);
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
}

engine::SpriteRenderer* Rect(GameObject* go, Vector2 size, Color c, const char* layer, int order = 0) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetRectangle(size);
    r->SetColor(c);
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
}

// Takes the points by value and moves them into the renderer, so callers can write them as a
// braced list. They are relative to the object's own origin.
engine::SpriteRenderer* Polygon(GameObject* go, std::vector<Vector2> points, Color c, const char* layer,
                                int order = 0) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetPolygon(std::move(points));
    r->SetColor(c);
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
}

// Makes a burst that is ready but not started: callers either call Play at once or hand the system
// to a component. `duration` is both the system's length and each particle's lifetime, so a burst
// released at time 0 has faded out when `duration` is over. OneShot relies on this by destroying
// its object after the same time.
engine::ParticleSystem* Burst(GameObject* go, Color c, int count, float duration, const char* layer = "Effect") {
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.duration = duration;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMax{duration};
    ps->main.startSpeed = engine::MinMax{3.f};
    ps->main.startSize = engine::MinMax{0.15f};
    ps->main.startColor = c;
    ps->main.startColor2 = c;
    // Twice the count leaves room for a second burst while the first is still in the air: a count
    // of 16 allows 32 particles.
    ps->main.maxParticles = count * 2;
    ps->emission.rateOverTime = 0;
    // With the steady rate at 0, this burst at time 0 is the only source of particles.
    ps->emission.bursts = {engine::ParticleBurst{0, count, 1, 0.01f}};
    ps->shape.shapeType = engine::ParticleShapeType::Circle;
    ps->shape.radius = 0.2f;
    ps->colorOverLifetime.enabled = true;
    // Both ends have the same colour and only alpha falls, so particles fade out without changing
    // hue.
    ps->colorOverLifetime.color = engine::Gradient{c, c.WithAlpha(0)};
    ps->SetSortingLayerName(layer);
    return ps;
}

// The steady counterpart of Burst, also returned unstarted. About rate times lifetime particles
// are alive at once: the highest rate used here, 30, gives 30 x 0.6 = 18, well under the cap of
// 64. A rate above roughly 106 would run into the cap.
engine::ParticleSystem* Loop(GameObject* go, Color c, float rate) {
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 1.f;
    ps->main.loop = true;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMax{0.6f};
    ps->main.startSpeed = engine::MinMax{1.5f};
    ps->main.startSize = engine::MinMax{0.12f};
    ps->main.startColor = c;
    ps->main.startColor2 = c;
    ps->main.maxParticles = 64;
    ps->emission.rateOverTime = rate;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = engine::Gradient{c, c.WithAlpha(0)};
    ps->SetSortingLayerName("Effect");
    return ps;
}

// A one-shot effect object that goes away by itself.
GameObject* OneShotSkel(const std::string& name, Transform* parent, Color c, float lifeSec, int particles);

// Building the object is also playing it: both paths start the effect and schedule its destruction
// after `lifeSec`, so an instance serves one use and a caller must not keep the pointer beyond
// that time. `name` is at once the object's name and the key into the skeleton table.
GameObject* OneShot(const std::string& name, Transform* parent, Color c, float lifeSec, int particles) {
    if (GameObject* skel = OneShotSkel(name, parent, c, lifeSec, particles)) return skel;
    GameObject* go = Make(name, parent);
    Burst(go, c, particles, lifeSec)->Play();
    engine::Destroy(go, lifeSec);
    return go;
}

// The template's animated body from the skeleton table, drawn on `layer`; null when the
// table has no skeleton for it (the plain shape then stands alone).
SkeletonHandle* SkeletonBody(GameObject* go, const std::string& templateName, const char* layer) {
    SkeletonHandle* handle = SkeletonTemplates::AddObstacle(go, templateName);
    // The skeleton is looked up on the object, so layer and order are set only where one was
    // really added. Order 1 puts it above a hold's bar, which is drawn at -1.
    if (auto* skel = go->GetComponent<engine::SkeletonAnimation>()) {
        skel->SetSortingLayerName(layer);
        skel->SetSortingOrder(1);
    }
    return handle;
}

// The root carries the logic (sorting group, collider, ObstacleTap) and the "Head" child carries
// everything drawn, so the visible part can be handled apart from the collider. `c` is used only
// by the fallback shape; with a skeleton the tint has no effect.
GameObject* TapTemplate(const std::string& name, Transform* parent, Color c) {
    GameObject* go = Make(name, parent);
    go->AddComponent<engine::SortingGroup>()->SetSortingLayerName("Obstacle");
    GameObject* head = Make("Head", go->transform());
    go->AddComponent<engine::CircleCollider2D>(0.45f);
    auto* tap = go->AddComponent<ObstacleTap>();
    tap->m_head = head;
    tap->m_skelHandle = SkeletonBody(head, name, "Obstacle");
    // A plain shape where the template table has no skeleton.
    if (!tap->m_skelHandle) {
        Circle(head, 0.4f, c, "Obstacle");
        Circle(Make("Eye", head->transform(), {0, 0.08f, 0}), 0.12f, Color{1, 1, 1, 1}, "Obstacle", 1);
    }
    return go;
}

// Laid out like TapTemplate, with ObstacleLazer as the logic. The fallback diamond's corners lie
// 0.45 from the centre, exactly on the collider's circle. The beam is not part of it: it is the
// separate "LazerLine" template.
GameObject* LazerTemplate(const std::string& name, Transform* parent) {
    GameObject* go = Make(name, parent);
    go->AddComponent<engine::SortingGroup>()->SetSortingLayerName("Obstacle");
    GameObject* head = Make("Head", go->transform());
    go->AddComponent<engine::CircleCollider2D>(0.45f);
    auto* lazer = go->AddComponent<ObstacleLazer>();
    lazer->m_head = head;
    lazer->m_skelHandle = SkeletonBody(head, name, "Obstacle");
    if (!lazer->m_skelHandle) Polygon(head, {{0, 0.45f}, {-0.45f, 0}, {0, -0.45f}, {0.45f, 0}}, kLazer, "Obstacle");
    return go;
}

// Gives ObstacleHold two complete looks through its fields: the live one (Body, Head, Tail) and
// the lost one (Lose, RearLose, TailLose), which starts hidden. A part added to one look usually
// needs its counterpart in the other.
GameObject* HoldTemplate(Transform* parent) {
    GameObject* go = Make("Obstacle2", parent);
    go->AddComponent<engine::SortingGroup>()->SetSortingLayerName("Obstacle");
    go->AddComponent<engine::CircleCollider2D>(0.45f);
    auto* hold = go->AddComponent<ObstacleHold>();
    // The hold's type is written here explicitly, while the tap, lazer and bonus templates leave
    // the obstacle data as constructed.
    hold->m_obstacleData.m_type = ObstacleType::Hold;
    GameObject* body = Make("Body", go->transform());
    // The body's shape sits above its pivot, so scaling the pivot stretches it upwards.
    hold->m_rearSpriteRenderer =
        Rect(Make("Shape", body->transform(), {0, 0.5f, 0}), {0.35f, 1.f}, kHold.WithAlpha(0.6f), "Obstacle", -1);
    // The shape is 1 high and centred at 0.5, so it spans 0 to 1 and the holder marks its top.
    // Being a child of Body, the holder follows the stretch: with Body scaled to 3 in y the bar
    // spans 0 to 3 and the holder is at 3.
    hold->m_transReleaseNodeHolder = Make("Holder", body->transform(), {0, 1.f, 0})->transform();
    GameObject* head = Make("Head", go->transform());
    hold->m_objHead = head;
    hold->m_skelHandle = SkeletonBody(head, "Obstacle2", "Obstacle");
    if (!hold->m_skelHandle) Circle(head, 0.42f, kHold, "Obstacle", 1);
    // The tail hangs on the root and not on Body; as a child of Body its circle would be stretched
    // into an ellipse together with the bar.
    GameObject* tail = Make("Tail", go->transform(), {0, 1.f, 0});
    hold->m_releaseNodeSpriteRenderer = Circle(tail, 0.25f, kHold, "Obstacle", 1);
    // Both fields refer to the same renderer, and m_releaseNode below is the object that carries
    // it. Replacing the tail's renderer means updating all of them.
    hold->_releaseNode = hold->m_releaseNodeSpriteRenderer;
    hold->m_releaseNode = tail;
    GameObject* lose = Make("Lose", go->transform());
    Circle(lose, 0.42f, kLost, "Obstacle", 1);
    hold->m_lose = lose;
    // Repeats Body's pivot layout, with the shape raised by half its height, so the grey bar also
    // grows upwards when RearLose is scaled.
    GameObject* rearLose = Make("RearLose", go->transform());
    Rect(Make("Shape", rearLose->transform(), {0, 0.5f, 0}), {0.35f, 1.f}, kLost, "Obstacle", -1);
    hold->m_rearLose = rearLose;
    GameObject* tailLose = Make("TailLose", go->transform());
    Circle(tailLose, 0.25f, kLost, "Obstacle", 1);
    hold->m_releaseNodeLose = tailLose;
    // Only the live look shows on a new hold; the colliders and logic sit on the root and are not
    // affected by these switches.
    lose->SetActive(false);
    rearLose->SetActive(false);
    tailLose->SetActive(false);
    return go;
}

// Has no "Head" child: skeleton or shape goes on the root beside the collider. `value` is the size
// of the reward and comes from the tuning captured at registration.
GameObject* BonusTemplate(const std::string& name, Transform* parent, ObstacleBonusType type, int value) {
    GameObject* go = Make(name, parent);
    go->AddComponent<engine::SortingGroup>()->SetSortingLayerName("Obstacle");
    go->AddComponent<engine::CircleCollider2D>(0.4f);
    auto* bonus = go->AddComponent<ObstacleBonus>();
    bonus->_reward = {type, value};
    bonus->m_skelHandle = SkeletonBody(go, name, "Obstacle");
    // The skeleton alone is enough. Without one, a gem is a diamond and any other bonus type gets
    // the round shape.
    if (bonus->m_skelHandle) return go;
    if (type == ObstacleBonusType::Gem)
        Polygon(go, {{0, 0.4f}, {-0.35f, 0.1f}, {0, -0.4f}, {0.35f, 0.1f}}, kGem, "Obstacle");
    else
        Circle(go, 0.35f, kScore, "Obstacle");
    return go;
}

// A skeletal effect from the skeleton table, or a ring with the same handles when the
// table has none for it.
GameObject* SkelEffectOn(GameObject* go, Color c, const std::string& skeletonName = {}) {
    // The object's own name is the skeleton key unless the caller passes another. "FxHit" looks
    // itself up, while the scene's "EffectDouble" object asks for "EffectDoubleHit".
    const std::string& name = go->name();
    if (SkeletonTemplates::AddEffect(go, skeletonName.empty() ? name : skeletonName)) {
        if (auto* skel = go->GetComponent<engine::SkeletonAnimation>()) skel->SetSortingLayerName("Effect");
        return go;
    }
    auto* ring = go->AddComponent<engine::SpriteRenderer>();
    ring->SetRing(0.6f, 0.12f);
    ring->SetColor(c);
    ring->SetSortingLayerName("Effect");
    // The ring needs these two components as well, because users of the effect work through them:
    // BuildController, for one, fetches EffectSkelHandle from the double-hit object whichever look
    // it got.
    go->AddComponent<EffectSkelHandle>();
    go->AddComponent<EffectTimeToLive>();
    return go;
}

// Creates the object and dresses it. The dressing is a function of its own because BuildFeedback
// applies it to objects made directly in the scene.
GameObject* SkelEffect(const std::string& name, Transform* parent, Color c, const std::string& skeletonName = {}) {
    return SkelEffectOn(Make(name, parent), c, skeletonName);
}

// A one-shot skeletal effect made per use: plays at once and goes away by itself.
GameObject* OneShotSkel(const std::string& name, Transform* parent, Color c, float lifeSec, int particles) {
    // Checked before anything is created, so a name without a skeleton costs no object. The null
    // result sends OneShot on to its particles-only version.
    if (!SkeletonTemplates::Find(name)) return nullptr;
    GameObject* go = Make(name, parent);
    EffectSkelHandle* fx = SkeletonTemplates::AddEffect(go, name, false);
    if (!fx) {
        // Removed at once, since OneShot goes on to make a fallback object of the same name under
        // the same parent and the two should not exist side by side.
        engine::DestroyImmediate(go);
        return nullptr;
    }
    if (auto* skel = go->GetComponent<engine::SkeletonAnimation>()) skel->SetSortingLayerName("Effect");
    // Nobody plays an effect made per use: it starts its run as it is made.
    fx->PlayEffect();
    // The particles accompany the skeleton. The timer below ends both after `lifeSec`, however
    // long the skeleton's animation is, so a longer animation needs a longer `lifeSec` at its
    // registration.
    Burst(go, c, particles, lifeSec)->Play();
    engine::Destroy(go, lifeSec);
    return go;
}

// This is text in the world, drawn by a TextRenderer on the "UI" layer, not a canvas Text. `word`
// is only what is shown; `type` is what tells TextEffectAnim which grade it stands for, so the two
// must be changed together.
GameObject* WordTemplate(const std::string& name, Transform* parent, const char* word, Color c, TypeTextEffect type) {
    GameObject* go = Make(name, parent);
    auto* text = go->AddComponent<engine::TextRenderer>();
    text->SetText(word);
    text->SetColor(c);
    text->SetSortingLayerName("UI");
    auto* anim = go->AddComponent<TextEffectAnim>();
    anim->m_type = type;
    anim->m_text = text;
    return go;
}

// A builder gets the parent and returns a new root. It can run long after registration, so its
// lambda must hold copies and no reference to the tuning or to a loop variable.
void RegisterTemplate(const std::string& name, std::function<GameObject*(Transform*)> build) {
    // Every build registers afresh: the templates capture this build's tuning.
    engine::PrefabRegistry::Register(name, std::move(build));
}

// Synthesises a mono sine beep with a fading volume. At 22050 samples a second, 0.2 s gives 4410
// samples.
std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float freq, float seconds, float gain = 0.3f) {
    const int rate = 22050;
    std::vector<int16_t> pcm(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < pcm.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Falls from 1 towards 0 and is squared below: halfway through, 0.5 x 0.5 leaves a quarter
        // of the volume, and the end is close to silence, so the tone stops without a click.
        const float env = 1.f - t / seconds;
        // With the default gain of 0.3 the peak is about 9830, well inside 16 bits. A gain above 1
        // could exceed the range of int16_t, as nothing here clamps it. The constant 6.2831853 is
        // two pi.
        pcm[i] = static_cast<int16_t>(32767 * gain * env * env * std::sin(6.2831853f * freq * t));
    }
    return engine::AudioClip::FromPcm(std::move(pcm), rate, 1, name);
}

// The app-wide players, made once when the first level opens and kept for the run.
void EnsureGlobalManager() {
    // Later level openings find the first one's players and stop here, so a change to the sound
    // list takes effect only in a new run.
    if (GlobalManager::Instance()) return;
    GameObject* root = engine::SceneManager::PersistentScene().CreateGameObject("GlobalManager");
    // Kept inactive until both managers are attached and the clips listed, so that GlobalManager
    // and its children wake with their fields filled. All objects here are made in the persistent
    // scene, so closing the level leaves them alone.
    root->SetActive(false);
    auto* global = root->AddComponent<GlobalManager>();
    GameObject* musicObj = engine::SceneManager::PersistentScene().CreateGameObject("Music", root->transform());
    musicObj->AddComponent<engine::AudioSource>();
    global->m_musicManager = musicObj->AddComponent<MusicManager>();
    GameObject* soundObj = engine::SceneManager::PersistentScene().CreateGameObject("Sound", root->transform());
    soundObj->AddComponent<engine::AudioSource>();
    auto* sound = soundObj->AddComponent<SoundManager>();
    // The effects of assets/sounds, by name; a short tone stands in for a missing file.
    const std::pair<const char*, float> names[] = {
        {"LevelComplete", 880},  {"Applause", 440},      {"CollectionItem", 1320}, {"Power", 220},
        {"UIPopup", 660},        {"buttonDefault", 990}, {"CompleteStar1", 784},   {"CompleteStar2", 988},
        {"CompleteStar3", 1175}, {"UnlockLevel", 523},   {"Favorites", 700},       {"ShowGoodthing", 600},
        {"CollectReward", 800},
    };
    // Each name serves as the file's stem under sounds/ and as the name the clip is listed under.
    // A null clip, whether the file was absent or decoding gave nothing, is replaced by a 0.2 s
    // tone at the paired frequency, so every name in the table has an entry.
    for (const auto& [name, freq] : names) {
        std::shared_ptr<engine::AudioClip> clip;
        if (auto bytes = engine::AppPaths::ReadAsset(std::string("sounds/") + name + ".wav"))
            clip = engine::AudioClip::Decode(*bytes, name);
        sound->m_listSoundInfo.push_back({name, clip ? clip : Tone(name, freq, 0.2f)});
    }
    global->m_soundManager = sound;
    root->SetActive(true);
}

}  // namespace

namespace GameScene {

// Build calls this before any scene part is made, so that pools and spawners find the names
// registered. The bonus and bullet builders copy the numbers they need out of `tuning`, and none
// keeps a reference to it after the call.
void RegisterTemplates(const GameTuning& tuning) {
    RegisterTemplate("Obstacle0", [](Transform* p) { return TapTemplate("Obstacle0", p, kLeft); });
    RegisterTemplate("Obstacle1", [](Transform* p) { return TapTemplate("Obstacle1", p, kRight); });
    // The variants differ from "Obstacle0" by skeleton key and by a tint multiplied into the lane
    // colour. The tint shows only where TapTemplate falls back to its plain shape.
    RegisterTemplate("ObstacleNewLeft1", [](Transform* p) {
        return TapTemplate("ObstacleNewLeft1", p, kLeft * Color{0.8f, 0.8f, 1, 1});
    });
    RegisterTemplate("ObstacleNewLeft2", [](Transform* p) {
        return TapTemplate("ObstacleNewLeft2", p, kLeft * Color{0.6f, 1, 0.8f, 1});
    });
    RegisterTemplate("ObstacleNewRight1", [](Transform* p) {
        return TapTemplate("ObstacleNewRight1", p, kRight * Color{1, 0.8f, 0.8f, 1});
    });
    RegisterTemplate("ObstacleNewRight2", [](Transform* p) {
        return TapTemplate("ObstacleNewRight2", p, kRight * Color{1, 1, 0.6f, 1});
    });
    RegisterTemplate("Obstacle2", [](Transform* p) { return HoldTemplate(p); });
    RegisterTemplate("LazerEnemyLeft", [](Transform* p) { return LazerTemplate("LazerEnemyLeft", p); });
    RegisterTemplate("LazerEnemyRight", [](Transform* p) { return LazerTemplate("LazerEnemyRight", p); });
    RegisterTemplate("LazerLine", [](Transform* p) {
        GameObject* go = Make("LazerLine", p);
        auto* line = go->AddComponent<engine::LineRenderer>();
        line->SetWidth(0.12f);
        line->SetSortingLayerName("Obstacle");
        // Order -2 draws the beam beneath the obstacles, whose sorting groups set no order of
        // their own, while the NodeDecor dots at 2 lie above them.
        line->SetSortingOrder(-2);
        go->AddComponent<LazerLine>()->m_line = line;
        return go;
    });
    RegisterTemplate("NodeDecor", [](Transform* p) {
        GameObject* go = Make("NodeDecor", p);
        auto* r = Circle(go, 0.08f, Color{1, 1, 1, 1}, "Obstacle", 2);
        go->AddComponent<NodeDecor>()->m_spriteRenderer = r;
        return go;
    });
    // These hit effects come from SkelEffect, which schedules no destruction, so an instance can
    // be reused. The OneShot effects registered further down destroy themselves.
    RegisterTemplate("FxHit", [](Transform* p) { return SkelEffect("FxHit", p, Color{1, 0.9f, 0.4f, 1}); });
    RegisterTemplate("EffectHandHit", [](Transform* p) {
        return SkelEffect("EffectHandHit", p, Color{0.6f, 1, 0.6f, 1});
    });
    RegisterTemplate("EffectKickHit", [](Transform* p) {
        return SkelEffect("EffectKickHit", p, Color{1, 0.6f, 0.9f, 1});
    });
    RegisterTemplate("PerfectText", [](Transform* p) {
        return WordTemplate("PerfectText", p, "PERFECT", Color{1, 0.85f, 0.2f, 1}, TypeTextEffect::Perfect);
    });
    RegisterTemplate("GreatText", [](Transform* p) {
        return WordTemplate("GreatText", p, "GREAT", Color{0.4f, 1, 0.5f, 1}, TypeTextEffect::Great);
    });
    RegisterTemplate("CoolText", [](Transform* p) {
        return WordTemplate("CoolText", p, "COOL", Color{0.5f, 0.8f, 1, 1}, TypeTextEffect::Cool);
    });
    // `name` is captured by value: it points to a string literal, which lives as long as the
    // program, while the loop variable itself is gone by the time the builder runs.
    for (const char* name : {"ImpactAttackLeft", "ImpactAttackRight"})
        RegisterTemplate(name, [name](Transform* p) {
            GameObject* go = Make(name, p);
            auto* handle = go->AddComponent<ParticleEffectHandle>();
            // Left unplayed: ParticleEffectHandle holds the system and is the one to start it.
            handle->m_fx = Burst(go, Color{1, 1, 0.8f, 1}, 10, 0.35f);
            return go;
        });
    // The value is copied when the template is registered. Since each Build registers again,
    // changed tuning reaches the bonuses with the next build.
    RegisterTemplate("EnemyBonusScore", [value = tuning.bonusScoreValue](Transform* p) {
        return BonusTemplate("EnemyBonusScore", p, ObstacleBonusType::Score, value);
    });
    RegisterTemplate("EnemyBonusGem", [value = tuning.bonusGemValue](Transform* p) {
        return BonusTemplate("EnemyBonusGem", p, ObstacleBonusType::Gem, value);
    });
    // From here to "FxLife" the templates are self-playing effects. The last two arguments are
    // lifetime in seconds and particle count: this one is gone after 0.5 s and throws 16
    // particles.
    RegisterTemplate("EffectDoubleHit", [](Transform* p) { return OneShot("EffectDoubleHit", p, kLazer, 0.5f, 16); });
    RegisterTemplate("FxEnemyExpolosion", [](Transform* p) {
        return OneShot("FxEnemyExpolosion", p, Color{1, 0.5f, 0.2f, 1}, 0.6f, 24);
    });
    RegisterTemplate("FxHitEnemyBonusGem",
                     [](Transform* p) { return OneShot("FxHitEnemyBonusGem", p, kGem, 0.5f, 16); });
    RegisterTemplate("FxHitEnemyBonusScore",
                     [](Transform* p) { return OneShot("FxHitEnemyBonusScore", p, kScore, 0.5f, 16); });
    RegisterTemplate("FxPowerAttack", [](Transform* p) {
        return OneShot("FxPowerAttack", p, Color{0.7f, 0.9f, 1, 1}, 1.f, 40);
    });
    RegisterTemplate("FxLife", [](Transform* p) { return OneShot("FxLife", p, Color{1, 0.3f, 0.3f, 1}, 0.6f, 12); });
    for (const char* name : {"FxTrailLeft", "FxTrailRight"})
        RegisterTemplate(name, [name](Transform* p) {
            GameObject* go = Make(name, p);
            // The trail's skeleton loops for the whole flight, which destroys the trail.
            if (engine::SkeletonAnimation* skel = SkeletonTemplates::AddSkeleton(go, name)) {
                skel->SetSortingLayerName("Effect");
                // Track 0, looping. The animation is named outright here, so a trail skeleton has
                // to contain one called "animation".
                skel->state()->SetAnimation(0, "animation", true);
                skel->SetMinQualityLevel(kQualityTrails);
            }
            // The sparks are added with or without a skeleton but need a higher quality level than
            // it does: level 0 shows neither, level 1 the skeleton alone, level 2 both.
            auto* sparks = Loop(go, Color{1, 1, 1, 0.8f}, 30);
            sparks->SetMinQualityLevel(kQualityAmbient);
            sparks->Play();
            return go;
        });
    RegisterTemplate("PerfectEfffect", [](Transform* p) {
        GameObject* go = Make("PerfectEfffect", p);
        // The burst starts as the object is built; the skeleton's animation is left to the
        // PerfectEfffect component, which gets the names below.
        Burst(go, Color{1, 0.9f, 0.3f, 1}, 14, 0.5f)->Play();
        auto* burst = go->AddComponent<PerfectEfffect>();
        if (engine::SkeletonAnimation* skel = SkeletonTemplates::AddSkeleton(go, "PerfectEfffect")) {
            skel->SetSortingLayerName("Effect");
            burst->_skeleton = skel;
            // Dereferenced without a check: it relies on AddSkeleton having just succeeded for the
            // same name, so the table entry exists.
            const auto& names = SkeletonTemplates::Find("PerfectEfffect")->perfect;
            // All four names are taken or none. With a shorter list the component keeps the names
            // it was constructed with.
            if (names.size() >= 4) {
                burst->_perfect1 = names[0];
                burst->_perfect2 = names[1];
                burst->_perfect3 = names[2];
                burst->_perfect4 = names[3];
            }
        }
        return go;
    });
    // One start radius feeds the drawn ring, the trigger collider and the component's _radius, so
    // what is seen and what hits agree at the beginning.
    RegisterTemplate("PowerBullet", [start = tuning.bulletStartRadius, duration = tuning.bulletDuration](Transform* p) {
        GameObject* go = Make("PowerBullet", p);
        auto* ring = go->AddComponent<engine::SpriteRenderer>();
        ring->SetRing(start, 0.15f);
        ring->SetColor(Color{0.7f, 0.9f, 1, 0.8f});
        ring->SetSortingLayerName("Effect");
        go->AddComponent<engine::CircleCollider2D>(start)->SetIsTrigger(true);
        auto* bullet = go->AddComponent<PowerBullet>();
        bullet->_radius = start;
        bullet->_duration = duration;
        bullet->m_ring = ring;
        return go;
    });
}

// Only stores the builder under the scene's name; nothing is created until the scene is opened.
// Must therefore be called before anyone loads "Game".
void Register() {
    engine::SceneManager::RegisterScene("Game", [](engine::Scene& scene) { Build(scene); });
}

// The tuning is loaded again for every scene built this way. The overload that takes a GameTuning
// lets a caller supply its own.
void Build(engine::Scene& scene) { Build(scene, GameTuning::Load()); }

}  // namespace GameScene

namespace {

// The event system's pointer id of the mouse's right button.
constexpr int kRightMouseButton = -2;

// The "Game" scene as its builder puts it together, step by step; each step makes one
// part of the scene and leaves what later steps refer to here. Objects go into `scene`.
struct SceneParts {
    engine::Scene& scene;
    // Only a reference, so the tuning must outlive this struct. That holds because Build makes the
    // struct as a local and the caller's tuning lasts until Build returns.
    const GameTuning& t;

    // Creates in `scene` explicitly, so the parts end up in the scene being built whichever one is
    // current.
    GameObject* Make(const std::string& name, Transform* parent = nullptr, Vector3 local = {}) {
        GameObject* go = scene.CreateGameObject(name, parent);
        go->transform()->SetLocalPosition(local);
        return go;
    }

    // Null until its step has run: BuildLanes sets path, lines and mask, BuildCharacter the hand
    // marker, BuildFeedback the effects and content, BuildHud the hub. The pointers own nothing;
    // the objects belong to the scene.
    LanePath* path = nullptr;
    LineHitManager* lines = nullptr;
    GameObject* mask = nullptr;
    GameObject* handMarker = nullptr;
    GameObject* doubleFx = nullptr;
    GameObject* loseFx = nullptr;
    DarkFillAnimation* dark = nullptr;
    engine::ParticleSystem* completeParticles = nullptr;
    engine::ParticleSystem* idleParticles = nullptr;
    ReadContent* content = nullptr;
    UIHub* hub = nullptr;
};

void BuildCamera(SceneParts& s) {
    GameObject* cameraObj = s.Make("Main Camera", nullptr, {0, 0, -10});
    auto* camera = cameraObj->AddComponent<engine::Camera>();
    // The size is half the visible height, so 16 units are seen from top to bottom, and 9 across
    // in a 540 x 960 window. The backgrounds, touch areas and full-screen fills are sized to this
    // 9 x 16 field and must change with it.
    camera->SetOrthographicSize(8);
    camera->SetBackgroundColor(Color{0.05f, 0.05f, 0.1f, 1});
    camera->SetIsMain(true);
}

void BuildPool(SceneParts& s) {
    auto* pool = s.Make("PoolManager")->AddComponent<PoolManager>();
    // Build has registered the templates by now, so a pool can find its template by name.
    for (const auto& [name, count] : s.t.pool) pool->AddPool(name, count);
}

// Backgrounds, each with its platform.
void BuildBackgrounds(SceneParts& s) {
    const GameTuning& t = s.t;
    GameObject* bgRoot = s.Make("Backgrounds");
    // Inactive until the list is complete, so that BackgroundManager wakes with every background
    // in it.
    bgRoot->SetActive(false);
    auto* backgrounds = bgRoot->AddComponent<BackgroundManager>();
    backgrounds->m_IsNeedDestroy = true;
    for (size_t i = 0; i < t.backgrounds.size(); ++i) {
        GameObject* bg = s.Make("Background" + std::to_string(i), bgRoot->transform());
        auto* group = bg->AddComponent<engine::SortingGroup>();
        group->SetSortingLayerName("Background");
        // Static art: drawn once into a picture, which the cross-fade fades whole.
        group->SetDrawCached(true);
        // False means no art was added, and the plain sky, ground and platform strip below take
        // its place.
        const bool art = StageArt::AddBackground(bg, i, t.platformY);
        if (!art) {
            Rect(s.Make("Sky", bg->transform()), {9.f, 16.f}, t.backgrounds[i].sky, "Background", 0);
            // The ground is 4 high and centred 1 below the platform line, so it reaches from 3
            // below the line to 1 above it: for a platformY of -5, from -8 to -4. Order 1 draws it
            // over the sky.
            Rect(s.Make("Ground", bg->transform(), {0, t.platformY - 1.f, 0}), {9.f, 4.f}, t.backgrounds[i].ground,
                 "Background", 1);
        }
        // Made even when the art already shows a platform, because BackgroundType needs its
        // transform.
        GameObject* platform = s.Make("Platform", bg->transform(), {0, t.platformY, 0});
        if (!art) Rect(platform, {9.f, 0.15f}, Color{1, 1, 1, 0.35f}, "Background", 2);
        // The lanes are static too and nothing is drawn between them and the background:
        // each background carries a copy, so they are part of its picture.
        StageArt::AddLanes(s.Make("Lanes", bg->transform())->transform(), t.lanePathRight, t.platformY + 0.5f);
        auto* type = bg->AddComponent<BackgroundType>();
        type->m_transPlatform = platform->transform();
        // Appended in tuning order, so position i in the list is entry i of t.backgrounds.
        backgrounds->m_listBackground.push_back(type);
    }
    bgRoot->SetActive(true);
}

// Lane path, hit points and their boxes, and the mask at the hit line.
void BuildLanes(SceneParts& s) {
    const GameTuning& t = s.t;
    // Only the right lane's path is made an object; it is the one BuildController gives to
    // GameManager.
    s.path = s.Make("PathRight")->AddComponent<LanePath>();
    s.path->m_waypoints = t.lanePathRight;

    GameObject* linesObj = s.Make("LineHitManager");
    auto* lines = s.lines = linesObj->AddComponent<LineHitManager>();
    lines->centerEffect = s.Make("CenterEffect", nullptr, t.centerEffect);
    for (LineIndex lane : {LineIndex::LeftLine, LineIndex::RightLine}) {
        const bool right = lane == LineIndex::RightLine;
        // The tuning holds just the right hit point, and the left one is its mirror image: a right
        // point at x = 2 puts the left one at x = -2, with the same y.
        const Vector3 at{right ? t.hitPointRight.x : -t.hitPointRight.x, t.hitPointRight.y, 0};
        GameObject* pointObj = s.Make(right ? "HitPointRight" : "HitPointLeft", linesObj->transform(), at);
        if (!StageArt::AddHitPoint(pointObj, right))
            Circle(pointObj, 0.5f, (right ? kRight : kLeft).WithAlpha(0.25f), "Platform");
        auto* point = pointObj->AddComponent<HitPoint>();
        // The tuning and HitPoint name the grades differently: `great` goes into the Good range
        // and `cool` into the Ok range, and the reach markers below follow the same pairing.
        point->_rangePrefect = t.perfect;
        point->_rangeGood = t.great;
        point->_rangeOk = t.cool;
        // Empty child objects serving as markers: each sits its tuned reach above the hit point
        // and moves along with it.
        point->m_transPerfect = s.Make("Perfect", pointObj->transform(), {0, t.reachPerfect, 0})->transform();
        point->m_transGood = s.Make("Good", pointObj->transform(), {0, t.reachGreat, 0})->transform();
        point->m_transOk = s.Make("Ok", pointObj->transform(), {0, t.reachCool, 0})->transform();
        point->m_fxPerfect = s.Make("FxPerfect", pointObj->transform())->transform();
        GameObject* hold = s.Make(right ? "FxHoldRight" : "FxHoldLeft", pointObj->transform());
        // The loop is started first and its object switched off afterwards, so LineHitManager is
        // given the object to switch rather than a system to play.
        Loop(hold, kHold, 25)->Play();
        hold->SetActive(false);
        // These two stay active but unstarted, and LineHitManager gets their particle systems: a
        // loop for the start of a hold and a single burst for its end.
        GameObject* start = s.Make("FxHoldStart", pointObj->transform());
        GameObject* end = s.Make("FxHoldEnd", pointObj->transform());
        if (right) {
            lines->m_pointRight = point;
            lines->m_fxHoldRight = hold;
            lines->m_fxHoldRightStart = Loop(start, kHold, 15);
            lines->m_fxHoldRightEnd = Burst(end, kHold, 16, 0.5f);
        } else {
            lines->m_pointLeft = point;
            lines->m_fxHoldLeft = hold;
            lines->m_fxHoldLeftStart = Loop(start, kHold, 15);
            lines->m_fxHoldLeftEnd = Burst(end, kHold, 16, 0.5f);
        }
    }
    lines->m_textPerfect = s.Make("TextPerfect")->transform();

    // The mask below the hit line hides the part of a hit hold that has passed it.
    s.mask = s.Make("SpriteMask");
    // The top edge lies on the object's origin and the polygon reaches 10 down, so the object's y
    // is the cut line. At 10 wide it exceeds the 9-unit field by half a unit on each side.
    // GameManager gets the transform.
    s.mask->AddComponent<engine::SpriteMask>()->SetPolygon({{-5, 0}, {-5, -10}, {5, -10}, {5, 0}});
}

void BuildCharacter(SceneParts& s) {
    const GameTuning& t = s.t;
    GameObject* playerObj = s.Make("Player", nullptr, t.characterPosition);
    playerObj->SetActive(false);
    // The body comes before PlayerController and the object stays inactive until both are on it,
    // so the controller wakes with its skeleton present. Without one, three plain shapes make up
    // the figure.
    if (SkeletonTemplates::AddPlayer(playerObj)) {
        if (auto* skel = playerObj->GetComponent<engine::SkeletonAnimation>()) skel->SetSortingLayerName("Player");
    } else {
        Rect(s.Make("Body", playerObj->transform(), {0, 0.6f, 0}), {0.9f, 1.3f}, Color{0.9f, 0.75f, 0.55f, 1},
             "Player");
        Circle(s.Make("HeadShape", playerObj->transform(), {0, 1.6f, 0}), 0.4f, Color{0.95f, 0.85f, 0.7f, 1}, "Player");
        Rect(s.Make("Guitar", playerObj->transform(), {0.3f, 0.5f, 0}), {1.2f, 0.25f}, Color{0.6f, 0.25f, 0.15f, 1},
             "Player", 1);
    }
    auto* player = playerObj->AddComponent<PlayerController>();
    player->m_IsNeedDestroy = true;
    playerObj->SetActive(true);
    // An object of its own and not a child of the player, so the player's movement does not carry
    // it along.
    s.handMarker = s.Make("PosMoveHandRight", nullptr, t.handMarkerRight);
}

// The level's own effects and the streak counters.
void BuildFeedback(SceneParts& s) {
    const GameTuning& t = s.t;
    // Named differently from its skeleton key, which is why the key is passed. BuildController
    // takes EffectSkelHandle from this object.
    s.doubleFx = SkelEffectOn(s.Make("EffectDouble"), kLazer, "EffectDoubleHit");
    s.doubleFx->transform()->SetPosition(t.characterPosition + Vector3{0, 1.f, 0});
    s.loseFx = SkelEffectOn(s.Make("LightLose"), Color{1, 0.2f, 0.2f, 1}, "LightLoseEffect");
    // The flash's frame is drawn 6 x 10.8: scaled, it runs round the edge of the 9 x 16 field.
    s.loseFx->transform()->SetPosition({0, 0, 0});
    // 6 x 1.5 = 9 across and 10.8 x 1.5 = 16.2 down, so the frame overshoots the field by 0.1 at
    // the top and the bottom.
    s.loseFx->transform()->SetLocalScale({1.5f, 1.5f, 1});
    GameObject* darkObj = s.Make("DarkFill");
    // Covers the whole field on the "UI" layer but starts fully transparent and inactive;
    // DarkFillAnimation has the darkening to do.
    Rect(darkObj, {9.f, 16.f}, Color{0, 0, 0, 0}, "UI", 50);
    s.dark = darkObj->AddComponent<DarkFillAnimation>();
    darkObj->SetActive(false);
    GameObject* completeFx = s.Make("FxComplete", nullptr, {0, 2, 0});
    // Neither this burst nor the idle loop below is started here. Both go to GameManager through
    // SceneParts.
    s.completeParticles = Burst(completeFx, Color{1, 0.9f, 0.3f, 1}, 60, 1.5f);
    GameObject* idleFx = s.Make("FxIdleMusicStart", nullptr, t.characterPosition);
    s.idleParticles = Loop(idleFx, Color{0.8f, 0.9f, 1, 0.8f}, 10);
    s.idleParticles->SetMinQualityLevel(kQualityAmbient);

    GameObject* textsObj = s.Make("TextEffectManager");
    textsObj->SetActive(false);
    auto* texts = textsObj->AddComponent<TextEffectManager>();
    texts->m_IsNeedDestroy = true;
    // The counters are made once and reused. They are all in the list before the parent is
    // activated, so the manager wakes with the full set.
    for (int i = 0; i < t.streakCounters; ++i) {
        GameObject* counter = s.Make("XPerfect" + std::to_string(i), textsObj->transform());
        auto* text = counter->AddComponent<engine::TextRenderer>();
        text->SetColor(Color{1, 0.85f, 0.2f, 1});
        text->SetSortingLayerName("UI");
        auto* x = counter->AddComponent<TextEffectXPerfect>();
        x->m_tmp = text;
        texts->m_listTextPerfect.push_back(x);
    }
    textsObj->SetActive(true);

    s.content = s.Make("ReadContent")->AddComponent<ReadContent>();
}

// Both anchors are the same point, so `size` is an absolute size in canvas points and `pos` is the
// offset from that point. Anchor {1, 0} with pos {-30, 300} means 30 in from the right edge and
// 300 up from the bottom.
GameObject* UiObject(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = engine::CreateUIObject(name, parent);
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    rect->SetAnchoredPosition(pos);
    rect->SetSizeDelta(size);
    return go;
}

void BuildPowerMeter(SceneParts& s, Transform* hubTransform) {
    GameObject* powerObj = UiObject("PowerPlayerUI", hubTransform, {1.f, 0.f}, {-30, 300}, {28, 200});
    powerObj->SetActive(false);
    auto* power = powerObj->AddComponent<PowerPlayerUI>();
    power->_duration = s.t.meterDuration;
    auto* powerBack = powerObj->AddComponent<engine::Image>();
    powerBack->SetColor(Color{0.1f, 0.05f, 0.25f, 0.8f});
    // Smaller than the 28 x 200 back plate by 4 points on every side, which leaves the plate
    // visible as a border.
    GameObject* fillObj = UiObject("Fill", powerObj->transform(), {0.5f, 0.5f}, {0, 0}, {20, 192});
    auto* fill = fillObj->AddComponent<engine::Image>();
    fill->SetType(engine::ImageType::Filled);
    fill->SetFillMethod(engine::FillMethod::Vertical);
    // The meter starts empty; PowerPlayerUI drives the amount through _sliceUnit.
    fill->SetFillAmount(0);
    fill->SetColor(Color{0.5f, 0.8f, 1, 1});
    // Only the button itself takes touches; the rest of the display lets them through to the lanes.
    fill->SetRaycastTarget(false);
    power->_sliceUnit = fill;
    // The back plate doubles as the button, so its size is also the size of the touch target.
    power->_btn = powerBack;
    // The button's label, so the meter reads as the power button it is.
    GameObject* powerLabel = UiObject("Label", powerObj->transform(), {0.5f, 0.f}, {-4, -14}, {60, 20});
    auto* powerText = powerLabel->AddComponent<engine::Text>();
    powerText->SetText("POWER");
    powerText->SetFontSize(13);
    powerText->SetColor(Color{0.5f, 0.8f, 1, 1});
    // Each layer is a little larger than the one beneath: this one exceeds the meter by 4 points
    // on every side, the glow below by 6.
    GameObject* fullFx = UiObject("FxPowerFull", powerObj->transform(), {0.5f, 0.5f}, {0, 0}, {36, 208});
    auto* fullImage = fullFx->AddComponent<engine::Image>();
    fullImage->SetColor(Color{1, 1, 1, 0.3f});
    fullImage->SetRaycastTarget(false);
    fullFx->SetActive(false);
    power->_fxPowerFull = fullFx;
    // The cue that the power is ready: a glow swelling round the meter and a beating label.
    GameObject* loopFx = UiObject("FxPowerLoop", powerObj->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* glowObj = UiObject("Glow", loopFx->transform(), {0.5f, 0.5f}, {0, 0}, {40, 212});
    auto* glowImage = glowObj->AddComponent<engine::Image>();
    glowImage->SetColor(Color{0.5f, 0.85f, 1, 0.9f});
    glowImage->SetRaycastTarget(false);
    auto* glow = glowObj->AddComponent<GlowEffectUI>();
    glow->_alpha = 0;
    glow->_duration = 0.6f;
    glow->_scale = 1.25f;
    GameObject* readyObj = UiObject("Ready", loopFx->transform(), {0.5f, 0.5f}, {-14, 126}, {90, 26});
    auto* ready = readyObj->AddComponent<engine::Text>();
    ready->SetText("READY!");
    ready->SetFontSize(18);
    ready->SetColor(Color{1, 0.9f, 0.3f, 1});
    readyObj->AddComponent<ScaleObject>();
    loopFx->SetActive(false);
    power->_fxPowerLoop = loopFx;
    powerObj->SetActive(true);
}

void BuildLives(Transform* hubTransform) {
    GameObject* livesObj = UiObject("LifePlayerUI", hubTransform, {0.f, 1.f}, {80, -60}, {150, 40});
    livesObj->SetActive(false);
    auto* lives = livesObj->AddComponent<LifePlayerUI>();
    // Without the heart art (a stripped asset folder) a life is a plain red square.
    const engine::SpritePtr heartArt = engine::Sprite::Load("art/hud/heart.svg");
    // Three icons at 20, 65 and 110 points from the panel's left edge. The list runs from left to
    // right, so an index in _lifes is also a position on the screen.
    for (int i = 0; i < 3; ++i) {
        GameObject* icon =
            UiObject("Life" + std::to_string(i), livesObj->transform(), {0.f, 0.5f}, {20.f + 45.f * i, 0}, {36, 36});
        auto* heart = icon->AddComponent<engine::Image>();
        heart->SetSprite(heartArt);
        // White leaves the art's own colours unchanged, while the red is the colour of the square
        // that stands in for it.
        heart->SetColor(heartArt ? Color{1, 1, 1, 1} : Color{1, 0.3f, 0.35f, 1});
        heart->SetRaycastTarget(false);
        lives->_lifes.push_back(icon);
    }
    livesObj->SetActive(true);
}

// The tutorial overlay: a highlight and a cover per half, the hint over the character, and
// three pointing hands in the world (one over each half, one at the power button).
void BuildTutorial(SceneParts& s, Transform* hubTransform) {
    // Unlike the meter and the lives, the overlay is not activated at the end: it stays hidden and
    // the hub receives the object.
    GameObject* overlay = UiObject("TutorialIngame", hubTransform, {0.5f, 0.5f}, {0, 0}, {540, 960});
    overlay->SetActive(false);
    auto* tutorial = overlay->AddComponent<TutorialIngame>();
    // The steps after the first: a beat on both sides, the right, a pause, then the holds.
    tutorial->_newDatas = {{TutorialType::DoubleTap, 6.f},
                           {TutorialType::TapRight, 6.f},
                           {TutorialType::Tap, 3.f},
                           {TutorialType::Hold, 4.1f}};
    for (bool right : {false, true}) {
        // Each half is 270 wide with its centre 135 from the middle, so the left one spans -270 to
        // 0 and the right one 0 to 270, together the full 540.
        const Vector2 half{right ? 135.f : -135.f, 0};
        GameObject* touchObj =
            UiObject(right ? "TouchRight" : "TouchLeft", overlay->transform(), {0.5f, 0.5f}, half, {270, 960});
        auto* touch = touchObj->AddComponent<engine::Image>();
        touch->SetColor(Color{1, 1, 1, 0});
        // The highlights and covers lie over the lanes, so they must let touches through or the
        // player could not follow the hint.
        touch->SetRaycastTarget(false);
        (right ? tutorial->_touchRight : tutorial->_touchLeft) = touch;
        GameObject* block =
            UiObject(right ? "BlockRight" : "BlockLeft", overlay->transform(), {0.5f, 0.5f}, half, {270, 960});
        auto* cover = block->AddComponent<engine::Image>();
        cover->SetColor(Color{0.02f, 0.f, 0.06f, 0.55f});
        cover->SetRaycastTarget(false);
        block->SetActive(false);
        (right ? tutorial->m_blockRight : tutorial->m_blockLeft) = block;
    }
    GameObject* hintObj = UiObject("Hint", overlay->transform(), {0.5f, 0.5f}, {0, 200}, {460, 70});
    auto* plate = hintObj->AddComponent<engine::Image>();
    plate->SetColor(Color{0.03f, 0.01f, 0.08f, 0.7f});
    plate->SetRaycastTarget(false);
    GameObject* textObj = UiObject("Text", hintObj->transform(), {0.5f, 0.5f}, {0, 0}, {440, 60});
    auto* hint = textObj->AddComponent<engine::Text>();
    hint->SetFontSize(30);
    tutorial->m_tmpHint = hint;
    hintObj->SetActive(false);
    // Ties a hand's name and place to the TutorialIngame field that is to refer to it, so that one
    // loop can fill three different fields.
    struct HandAt {
        const char* name;
        Vector3 at;
        engine::Ref<engine::SkeletonAnimation>* field;
    };
    // The hands stand in the world while the power meter is on the canvas, at 60 points to a unit.
    // The meter's centre, 30 from the right and 300 from the bottom, is (240, -180) from the
    // middle, which is (4, -3) here. Moving the meter means moving this hand too.
    for (const HandAt& h : {HandAt{"HandLeft", {-2.f, -3.4f, 0}, &tutorial->m_skelLeftHand},
                            HandAt{"HandRight", {2.f, -3.4f, 0}, &tutorial->m_skelRightHand},
                            HandAt{"HandPower", {4.f, -3.f, 0}, &tutorial->_skeletonPower}}) {
        GameObject* go = s.Make(h.name, nullptr, h.at);
        go->transform()->SetLocalScale({1.3f, 1.3f, 1});
        auto* skel = go->AddComponent<engine::SkeletonAnimation>();
        // A hand whose skeleton cannot be loaded is dropped, and its field stays as constructed;
        // the other hands are still made.
        if (!skel->Initialize("skeletons/tutorial_hand.json")) {
            engine::Destroy(go);
            continue;
        }
        skel->SetSortingLayerName("UI");
        skel->SetSortingOrder(50);
        go->SetActive(false);
        *h.field = skel;
    }
    s.hub->m_tutorialIngame = overlay;
}

// Heads-up display: score, damage flash, "complete", power meter, lives.
void BuildHud(SceneParts& s) {
    GameObject* canvasObj = s.Make("MainGameUI");
    // SceneParts::Make gives a plain object, so the canvas root gets its RectTransform here; the
    // objects made by UiObject come with one.
    canvasObj->AddComponent<engine::RectTransform>();
    auto* canvas = canvasObj->AddComponent<engine::Canvas>();
    // Popups the level opens go under its canvas.
    GameDataManager::MainCanvas() = canvas;
    canvas->SetSortingLayerName("UI");
    // The display is laid out in the window's own 540 x 960 points.
    canvas->SetReferenceResolution({540, 960});
    // Covers the whole canvas, so the anchors of its children refer to the screen's edges.
    // BuildTutorial and BuildInput both write into this hub, so it has to exist before they run.
    GameObject* hubObj = UiObject("UIHub", canvasObj->transform(), {0.5f, 0.5f}, {0, 0}, {540, 960});
    UIHub* hub = s.hub = hubObj->AddComponent<UIHub>();
    // The score stands in the top right corner, clear of where the obstacles come in at the
    // top centre; a dark plate keeps it readable over the backgrounds.
    const Vector2 scoreAt{-78, -48};
    // Made before the score text because later siblings are drawn on top; in the other order the
    // plate would dim the number.
    GameObject* plateObj = UiObject("ScorePlate", hubObj->transform(), {1.f, 1.f}, scoreAt, {140, 50});
    auto* plate = plateObj->AddComponent<engine::Image>();
    plate->SetColor(Color{0.03f, 0.01f, 0.08f, 0.6f});
    plate->SetRaycastTarget(false);
    GameObject* scoreObj = UiObject("Score", hubObj->transform(), {1.f, 1.f}, scoreAt, {140, 50});
    auto* scoreText = scoreObj->AddComponent<engine::Text>();
    scoreText->SetText("0");
    scoreText->SetFontSize(34);
    hub->m_tmpScore = scoreText;
    GameObject* damageObj = UiObject("DamageFill", hubObj->transform(), {0.5f, 0.5f}, {0, 0}, {540, 960});
    auto* damage = damageObj->AddComponent<engine::Image>();
    // Starts transparent and inactive, and does not take touches, so a flash does not interrupt
    // play on the lanes beneath it.
    damage->SetColor(Color{1, 0, 0, 0});
    damage->SetRaycastTarget(false);
    hub->m_imgDamageFill = damage;
    damageObj->SetActive(false);
    GameObject* completeObj = UiObject("Complete", hubObj->transform(), {0.5f, 0.5f}, {0, 120}, {400, 90});
    auto* completeText = completeObj->AddComponent<engine::Text>();
    completeText->SetText("complete");
    completeText->SetFontSize(64);
    hub->m_tmpComplete = completeObj;
    completeObj->SetActive(false);

    // The order of these calls is also the drawing order: lives over the meter, and the tutorial
    // overlay over both.
    BuildPowerMeter(s, hubObj->transform());
    BuildLives(hubObj->transform());
    BuildTutorial(s, hubObj->transform());
    // The damage flash covers the whole display, the power meter included.
    damageObj->transform()->SetAsLastSibling();
}

// Touch areas (the left and the right half of the play field) and their keys.
void BuildInput(SceneParts& s) {
    // Indexed by the bool `right`: 0 is the left half and 1 the right.
    engine::TouchArea* areas[2] = {};
    for (LineIndex lane : {LineIndex::LeftLine, LineIndex::RightLine}) {
        const bool right = lane == LineIndex::RightLine;
        // Boxes 4.5 wide centred at -2.25 and 2.25 span -4.5 to 0 and 0 to 4.5. They meet in the
        // middle without a gap and fill the 9-unit field.
        GameObject* area = s.Make(right ? "InputRight" : "InputLeft", nullptr, {right ? 2.25f : -2.25f, 0, 0});
        areas[right] = area->AddComponent<engine::TouchArea>();
        areas[right]->SetBox({4.5f, 16.f});
        auto* input = area->AddComponent<InputHandle>();
        input->m_lineIndex = lane;
        (right ? s.hub->m_inputRight : s.hub->m_inputLeft) = input;
    }
    // A second loop is needed because each area's handlers refer to both lanes' InputHandle, and
    // the first loop has to finish before both exist.
    for (bool right : {false, true}) {
        // The handlers outlive this function, so they capture these references by value and test
        // the result of Get on every event.
        engine::Ref<InputHandle> here(right ? s.hub->m_inputRight : s.hub->m_inputLeft);
        engine::Ref<InputHandle> other(right ? s.hub->m_inputLeft : s.hub->m_inputRight);
        // A mouse is one pointer: its right button presses the other half's lane, so a
        // mouse player meets a double with both buttons, one press per lane like fingers.
        auto lane = [here, other](const engine::PointerEventData& e) {
            return (e.pointerId == kRightMouseButton ? other : here).Get();
        };
        // A right click in the left half carries id -2 and presses the right lane; other pointers
        // press the lane they are on. Release picks the lane by the same rule, so a press and its
        // release through one area by one pointer reach the same InputHandle.
        areas[right]->onPointerDown = [lane](engine::PointerEventData& e) {
            if (InputHandle* in = lane(e)) in->OnDown();
        };
        areas[right]->onPointerUp = [lane](engine::PointerEventData& e) {
            if (InputHandle* in = lane(e)) in->OnUp();
        };
    }
    // The keys act on the same two InputHandle objects as the touch areas, so the lanes have one
    // input path for both.
    auto* keys = s.Make("LaneKeys")->AddComponent<LaneKeys>();
    keys->m_left = s.hub->m_inputLeft;
    keys->m_right = s.hub->m_inputRight;
}

// The controller, last: everything it refers to exists when it wakes.
void BuildController(SceneParts& s) {
    const GameTuning& t = s.t;
    GameObject* gmObj = s.Make("GameManager");
    // Inactive until every reference is set; the object is activated at the very end.
    gmObj->SetActive(false);
    auto* gm = gmObj->AddComponent<GameManager>();
    gm->m_IsNeedDestroy = true;
    gm->m_lineHitManager = s.lines;
    gm->m_readContent = s.content;
    gm->m_listPathRight = s.path;
    gm->m_transSpriteMask = s.mask->transform();
    gm->m_darkFill = s.dark;
    // Works for the skeleton and for the fallback ring, as SkelEffectOn equips both with this
    // handle.
    gm->m_effectSkelDouble = s.doubleFx->GetComponent<EffectSkelHandle>();
    gm->_lightLoseEffect = s.loseFx;
    gm->m_fxComplete = s.completeParticles;
    gm->m_fxIdleMusicStart = s.idleParticles;
    gm->m_uiHub = s.hub;
    gm->m_transPosMoveHandRight = s.handMarker->transform();
    gm->_factorSpawnEnemyBonus = t.factorSpawnEnemyBonus;
    gm->_maxEnemyBonus = t.maxEnemyBonus;
    gm->_factorSpawnNewEnemy = t.factorSpawnNewEnemy;
    gm->_spawnObjBonus._timeSpawnBonus = t.timeSpawnBonus;
    gm->_spawnObjBonus._factorMinSpawnBonusEnemy = t.factorMinSpawnBonusEnemy;
    gm->_spawnObjBonus._factorMaxSpawnBonusEnemy = t.factorMaxSpawnBonusEnemy;
    // Called by hand between wiring and activation: the path and the line manager are already set,
    // and the results are in place when GameManager wakes.
    gm->GetListWayPointPath();
    gm->AlignHitPoint();
    gmObj->SetActive(true);
}

}  // namespace

namespace GameScene {

void Build(engine::Scene& scene, const GameTuning& t) {
    // Listed from back to front, so obstacles pass behind the player and hit effects appear over
    // both. Every layer name used in the steps and templates must be in this list, which is why it
    // is set before anything is drawn or registered.
    engine::SortingLayer::SetLayers({"Default", "Background", "Platform", "Obstacle", "Player", "Effect", "UI"});
    RegisterTemplates(t);
    PopupTemplates::Register();
    EnsureGlobalManager();
    // Lives only for this call. The order of the steps follows what they read from it: BuildInput
    // needs the hub from BuildHud, and BuildController needs something from each of BuildLanes,
    // BuildCharacter, BuildFeedback and BuildHud.
    SceneParts parts{scene, t};
    BuildCamera(parts);
    BuildPool(parts);
    BuildBackgrounds(parts);
    BuildLanes(parts);
    BuildCharacter(parts);
    BuildFeedback(parts);
    BuildHud(parts);
    BuildInput(parts);
    BuildController(parts);
}

}  // namespace GameScene
