/*
 * Builds a self-contained scene that shows off sprites, masks, lines, particles, text, sound and
 * UI, and animates it. Register hands Build to the scene manager under the name "Demo"; loading
 * that scene runs the Build functions in turn. They create the objects and store the ones that
 * move or react in a single DemoDirector. From then on its Update drives every motion from the
 * game time, while Space and the canvas button both end in Burst.
 */
#include "app/scenes/DemoScene.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/AppPaths.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Spins, bobs and pulses the demo's objects, moves the laser's ends and the fill ring,
// and bursts the particles (with a click) on Space or on the button. Lives with the demo scene.
class DemoDirector : public Component {
public:
    // Filled in by the Build functions below. Update and Burst test each one before use, so a
    // handle that yields null just drops that part of the show.
    Ref<GameObject> guitar, pick, star, leftEnd, rightEnd, note;
    Ref<LineRenderer> laser;
    Ref<ParticleSystem> burst;
    Ref<Image> ring;
    Ref<Text> counter;
    Ref<AudioSource> sound;
    // Stays null when the sound cannot be read or decoded; bursts are then silent.
    std::shared_ptr<AudioClip> click;
    int bursts = 0;

    // Shared by the Space key and the button. The count and its label go up even if there is no
    // particle system or sound to play.
    void Burst() {
        if (ParticleSystem* p = burst.Get()) p->Emit(40);
        if (AudioSource* a = sound.Get(); a && click) a->PlayOneShot(click);
        ++bursts;
        if (Text* t = counter.Get()) t->SetText("Bursts: " + std::to_string(bursts));
    }

    void Update() override {
        // Every pose is computed afresh from the total time instead of added up frame by frame, so
        // the motion looks the same at any frame rate.
        const float t = static_cast<float>(Time::time());
        // Swings 12 degrees to either side, one full swing in about 4.2 s (2 pi / 1.5).
        if (GameObject* g = guitar.Get()) g->transform()->SetLocalEulerAngles({0, 0, 12.f * std::sin(t * 1.5f)});
        // 90 degrees a second, a full turn every 4 s.
        if (GameObject* p = pick.Get()) p->transform()->SetLocalEulerAngles({0, 0, t * 90.f});
        if (GameObject* s = star.Get()) {
            // The scale runs between 0.85 and 1.15.
            float k = 1.f + 0.15f * std::sin(t * 3.f);
            s->transform()->SetLocalScale({k, k, 1});
        }
        // Sine here and cosine for the other end keep the two a quarter cycle apart, so the laser
        // tilts as it moves. Both heights stay between -2.1 and -1.1.
        if (GameObject* a = leftEnd.Get()) a->transform()->SetPosition({-3.3f, -1.6f + 0.5f * std::sin(t * 2.f), 0});
        if (GameObject* b = rightEnd.Get()) b->transform()->SetPosition({3.3f, -1.6f + 0.5f * std::cos(t * 2.f), 0});
        // Comes after both ends have moved, so the line meets the dots of this same frame and does
        // not trail by one.
        if (LineRenderer* l = laser.Get(); l && leftEnd && rightEnd) {
            l->SetPosition(0, leftEnd->transform()->position());
            l->SetPosition(1, rightEnd->transform()->position());
        }
        // A falling note that disappears as it passes under the hit-line mask.
        if (GameObject* n = note.Get()) n->transform()->SetPosition({0, 1.5f - std::fmod(t * 1.5f, 4.f), 0});
        // Fills from empty to full in 4 s, then starts again from empty.
        if (Image* r = ring.Get()) r->SetFillAmount(std::fmod(t * 0.25f, 1.f));
        if (Input::GetKeyDown(KeyCode::Space)) Burst();
        // A sign of life in the log, about every 2 s at 60 frames a second.
        if (Time::frameCount() % 120 == 0)
            Log::Info("demo: frame " + std::to_string(Time::frameCount()) + ", bursts " + std::to_string(bursts));
    }
};

// Returns the object with only its picture and place set; layer, tint and flip are left to the
// caller.
GameObject* Sprite2D(Scene& scene, const char* name, Vector3 pos, const char* path, float ppu) {
    GameObject* go = scene.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::Load(path, ppu));
    return go;
}

// Gives a coloured SpriteRenderer with no outline yet: the caller must still choose one, such as a
// rectangle, ring, circle or polygon.
GameObject* Shape(Scene& scene, const char* name, Vector3 pos, Color color) {
    GameObject* go = scene.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<SpriteRenderer>()->SetColor(color);
    return go;
}

// Where the two anchors differ on an axis, the size is added to the parent's stretch, so -80 means
// 80 narrower than the parent; where they are equal, it is the plain size.
RectTransform* UIRect(Transform* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                      Vector2 pos, Vector2 size) {
    auto* rt = CreateUIObject(name, parent)->GetComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Text* Label(Transform* parent, const std::string& text, float size, Color color, TextAnchor align) {
    // Stretched over the whole parent but 40 narrower, which keeps the text 20 clear of the left
    // and right edges.
    auto* rt = UIRect(parent, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(align);
    return t;
}

void BuildCamera(Scene& scene) {
    // Set before anything else is built, because the later functions pick their layers by these
    // names. The list runs from back to front.
    SortingLayer::SetLayers({"Background", "Default", "Game", "Effects", "UI"});
    auto* camGo = scene.CreateGameObject("Main Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    // Half the height of the view: the camera sits at y 0, so the world shows from -8 to 8.
    cam->SetOrthographicSize(8);
    // The last byte of these hex colours is the opacity: ff is solid, and the halo's 66 is 40
    // percent.
    cam->SetBackgroundColor(Color::FromHex(0x1b1f3aff));
}

// A rounded panel and a ring behind the guitar.
void BuildBackdrop(Scene& scene) {
    auto* panel = Shape(scene, "Panel", {0, 1.2f, 0}, Color::FromHex(0x2a3163ff));
    panel->GetComponent<SpriteRenderer>()->SetRoundedRectangle({8, 7.6f}, 0.6f);
    panel->GetComponent<SpriteRenderer>()->SetSortingLayerName("Background");
    // Centred on the same point as the guitar, so moving one means moving the other.
    auto* halo = Shape(scene, "Halo", {-1.6f, 2.2f, 0}, Color::FromHex(0xf3a71266));
    halo->GetComponent<SpriteRenderer>()->SetRing(2.1f, 0.25f);
    halo->GetComponent<SpriteRenderer>()->SetSortingLayerName("Background");
}

// The guitar (SVG), the pick (PNG) and a flipped copy, and a pulsing star.
void BuildSprites(Scene& scene, DemoDirector* director) {
    director->guitar = Sprite2D(scene, "Guitar (SVG)", {-1.6f, 2.2f, 0}, "demo/guitar.svg", 60.f);
    director->guitar->GetComponent<SpriteRenderer>()->SetSortingLayerName("Game");
    director->pick = Sprite2D(scene, "Pick (PNG)", {2.2f, 3.3f, 0}, "demo/pick.png", 80.f);
    director->pick->GetComponent<SpriteRenderer>()->SetSortingLayerName("Game");
    // Not handed to the director, so this copy stays still while the first one spins.
    auto* flipped = Sprite2D(scene, "Pick flipped", {2.2f, 0.9f, 0}, "demo/pick.png", 110.f);
    flipped->GetComponent<SpriteRenderer>()->SetFlipY(true);
    flipped->GetComponent<SpriteRenderer>()->SetColor({0.6f, 0.9f, 1.f, 0.85f});

    auto* star = Shape(scene, "Star", {2.2f, -0.8f, 0}, Color::FromHex(0xffd166ff));
    std::vector<Vector2> points;
    // Ten corners, 36 degrees apart from straight up, alternate between the tips at 0.75 and the
    // notches at 0.3. Corner 0 is (0, 0.75); corner 1, at 126 degrees, is about (-0.18, 0.24).
    for (int i = 0; i < 10; ++i) {
        float a = Mathf::PI / 2 + static_cast<float>(i) * Mathf::PI / 5;
        float r = i % 2 ? 0.3f : 0.75f;
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    star->GetComponent<SpriteRenderer>()->SetPolygon(points);
    director->star = star;
}

// A hit line with a mask: the note body shows only above it (visible outside the mask).
void BuildHitLine(Scene& scene, DemoDirector* director) {
    auto* line = Shape(scene, "Hit line", {-1.2f, -1.0f, 0}, Color::FromHex(0x06d6a0ff));
    line->GetComponent<SpriteRenderer>()->SetRectangle({3.4f, 0.08f});
    auto* maskGo = scene.CreateGameObject("Hit mask");
    // The mask is 2 high around y -2, so it covers -3 to -1 and its top edge meets the hit line at
    // -1. Moving the line means moving the mask with it.
    maskGo->transform()->SetPosition({-1.2f, -2.0f, 0});
    maskGo->AddComponent<SpriteMask>()->SetRectangle({4, 2});
    auto* noteGo = Shape(scene, "Hold note", {0, 0, 0}, Color::FromHex(0xef476fff));
    noteGo->GetComponent<SpriteRenderer>()->SetRoundedRectangle({0.7f, 2.2f}, 0.3f);
    noteGo->GetComponent<SpriteRenderer>()->SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    auto* noteHolder = scene.CreateGameObject("Note lane");
    noteHolder->transform()->SetPosition({-1.2f, 0, 0});
    noteGo->transform()->SetParent(noteHolder->transform(), false);
    director->note = noteGo;
}

// A laser between two dots.
void BuildLaser(Scene& scene, DemoDirector* director) {
    // These places hold only until the first Update, which sets both ends anew at x -3.3 and 3.3.
    director->leftEnd = Shape(scene, "Laser A", {-3.2f, -2, 0}, Color::FromHex(0x118ab2ff));
    director->leftEnd->GetComponent<SpriteRenderer>()->SetCircle(0.25f);
    director->rightEnd = Shape(scene, "Laser B", {3.2f, -2, 0}, Color::FromHex(0xef476fff));
    director->rightEnd->GetComponent<SpriteRenderer>()->SetCircle(0.25f);
    // No points are given here; Update writes points 0 and 1 from the two dots.
    auto* laser = scene.CreateGameObject("Laser")->AddComponent<LineRenderer>();
    laser->SetStartColor(Color::FromHex(0x118ab2ff));
    laser->SetEndColor(Color::FromHex(0xef476fff));
    laser->SetWidth(0.08f);
    director->laser = laser;
}

// Sparks rising all the time, and a burst system (with its click) for the button.
void BuildParticles(Scene& scene, DemoDirector* director) {
    auto* sparksGo = scene.CreateGameObject("Sparks");
    sparksGo->transform()->SetPosition({-1.6f, -0.6f, 0});
    auto* sparks = sparksGo->AddComponent<ParticleSystem>();
    sparks->main.startLifetime = {0.8f, 1.6f};
    sparks->main.startSpeed = {1.5f, 3.f};
    sparks->main.startSize = {0.08f, 0.2f};
    sparks->main.startColor = Color::FromHex(0xffd166ff);
    sparks->main.startColor2 = Color::FromHex(0xef476fff);
    sparks->main.gravityModifier = 0.15f;
    // With lives of 0.8 to 1.6 s, 30 a second keeps at most about 48 sparks in the air.
    sparks->emission.rateOverTime = 30;
    sparks->shape.angle = 20;
    sparks->shape.radius = 0.6f;
    sparks->colorOverLifetime.enabled = true;
    sparks->sizeOverLifetime.enabled = true;
    sparks->SetSortingLayerName("Effects");
    auto* burstGo = scene.CreateGameObject("Burst");
    // The same spot as the star, so the burst seems to fly out of it.
    burstGo->transform()->SetPosition({2.2f, -0.8f, 0});
    auto* burst = burstGo->AddComponent<ParticleSystem>();
    burst->main.loop = false;
    burst->main.duration = 1;
    burst->main.startLifetime = {0.5f, 1.0f};
    burst->main.startSpeed = {2.f, 5.f};
    burst->main.startSize = {0.1f, 0.25f};
    burst->main.startColor = Color::FromHex(0x06d6a0ff);
    burst->main.startColor2 = Color::FromHex(0xffd166ff);
    burst->main.gravityModifier = 0.5f;
    // No steady flow: the system's own emission is the single burst of 30 at time 0. The 40 for
    // each press come from DemoDirector::Burst.
    burst->emission.rateOverTime = 0;
    burst->emission.bursts = {{0.f, 30}};
    burst->shape.shapeType = ParticleShapeType::Circle;
    burst->shape.radius = 0.1f;
    burst->colorOverLifetime.enabled = true;
    burst->SetSortingLayerName("Effects");
    director->burst = burst;
    director->sound = burstGo->AddComponent<AudioSource>();
    // An unreadable file is passed over quietly, and one that does not decode logs a warning. The
    // demo runs on in both cases.
    if (auto bytes = AppPaths::ReadAsset("sounds/buttonDefault.wav")) {
        std::string why;
        director->click = AudioClip::Decode(*bytes, "buttonDefault.wav", &why);
        if (!director->click) Log::Warning("demo: cannot decode sounds/buttonDefault.wav: " + why);
    }
}

// Drawn in the world by the camera, not on the canvas. At y 5.8 it stands above the panel, whose
// top edge is at 5 (1.2 plus half of 7.6).
void BuildTitle(Scene& scene) {
    auto* title = scene.CreateGameObject("World text");
    title->transform()->SetPosition({0, 5.8f, 0});
    auto* tr = title->AddComponent<TextRenderer>();
    tr->SetText("Strumline engine demo");
    tr->SetCharacterSize(0.5f);
    tr->SetFontStyle(FontStyle::Bold);
    tr->SetColor(Color::FromHex(0xf8f9faff));
}

// The canvas header: the burst counter and a fill ring.
void BuildHeader(Transform* root, DemoDirector* director) {
    // Anchored to both top corners with its pivot on the top edge, so it spans the full width and
    // hangs 130 down.
    auto* header = UIRect(root, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 130});
    header->gameObject()->AddComponent<Image>()->SetColor(Color::FromHex(0x111427dd));
    // Must match the wording that Burst writes, or the label would change its form at the first
    // press.
    director->counter = Label(header->transform(), "Bursts: 0", 48, Color::white(), TextAnchor::MiddleLeft);

    // Two images of the same ring: a faint full one as the track, and a child stretched over it
    // that shows the filled part.
    auto* ringRt = UIRect(header->transform(), "Fill ring", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {96, 96});
    auto* ringBack = ringRt->gameObject()->AddComponent<Image>();
    ringBack->SetSprite(Sprite::Load("demo/ring.svg"));
    ringBack->SetColor(Color::FromHex(0xffffff30));
    auto* fillRt = UIRect(ringRt->transform(), "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* ring = fillRt->gameObject()->AddComponent<Image>();
    ring->SetSprite(Sprite::Load("demo/ring.svg"));
    ring->SetColor(Color::FromHex(0x06d6a0ff));
    // Drawn as a sector that starts at the top; Update sets how much of it shows.
    ring->SetType(ImageType::Filled);
    ring->SetFillMethod(FillMethod::Radial360);
    ring->SetFillOrigin(FillOrigin::Radial360Top);
    director->ring = ring;
}

void BuildButton(Transform* root, DemoDirector* director) {
    // The lower edge is at 690, while the song list below ends at 660 (40 plus 620), which leaves
    // a gap of 30. A taller list would run into the button.
    auto* buttonRt = UIRect(root, "Burst button", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 690}, {420, 110});
    auto* buttonImg = buttonRt->gameObject()->AddComponent<Image>();
    buttonImg->SetColor(Color::FromHex(0xef476fff));
    auto* button = buttonRt->gameObject()->AddComponent<Button>();
    button->SetColorTint(true);
    button->colors.normalColor = Color::FromHex(0xef476fff);
    button->colors.highlightedColor = Color::FromHex(0xf26b8aff);
    button->colors.pressedColor = Color::FromHex(0xb8324fff);
    // The listener keeps a Ref, not the bare pointer, and checks it at each click, so it does
    // nothing once the Ref yields null.
    Ref<DemoDirector> dref(director);
    button->onClick.AddListener([dref] {
        if (DemoDirector* d = dref.Get()) d->Burst();
    });
    Label(buttonRt->transform(), "Burst!", 56, Color::white(), TextAnchor::MiddleCenter)->SetFontStyle(FontStyle::Bold);
}

// A scrolling list of rows with a scrollbar.
void BuildSongList(Transform* root) {
    auto* scrollRt = UIRect(root, "Song list", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-80, 620});
    scrollRt->gameObject()->AddComponent<Image>()->SetColor(Color::FromHex(0x111427cc));
    // Clips the rows to the list's rectangle; the content is far taller than the view and would
    // otherwise show over the rest of the canvas.
    scrollRt->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = scrollRt->gameObject()->AddComponent<ScrollRect>();
    // Pinned to the top edge with no height of its own, so it grows downwards once the size fitter
    // has measured the rows.
    auto* content = UIRect(scrollRt->transform(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 0});
    auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->padding = {20, 20, 20, 20};
    layout->spacing = 16;
    layout->childControlWidth = true;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->SetContent(content);
    // At 110 a row, 14 rows with 13 gaps of 16 and 40 of padding make 1788, against a view of 620,
    // so there is plenty to scroll.
    for (int i = 0; i < 14; ++i) {
        // The width of 100 is only a start value, as the layout group controls the width; the
        // height of 110 is the one that counts.
        auto* row = UIRect(content->transform(), "Row", {0, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {100, 110});
        row->gameObject()->AddComponent<Image>()->SetColor(i % 2 ? Color::FromHex(0x2a3163ff)
                                                                 : Color::FromHex(0x353d7aff));
        // The tempo climbs by 7 a row, from 90 for Song 1 to 181 for Song 14.
        Label(row->transform(), "Song " + std::to_string(i + 1) + "  -  " + std::to_string(90 + i * 7) + " bpm", 44,
              Color::white(), TextAnchor::MiddleLeft);
    }
    // 14 wide and 6 in from the right edge, it just fills the 20 that the narrower content leaves
    // free on that side.
    auto* barRt = UIRect(scrollRt->transform(), "Scrollbar", {1, 0}, {1, 1}, {1, 0.5f}, {-6, 0}, {14, -20});
    barRt->gameObject()->AddComponent<Image>()->SetColor(Color::FromHex(0xffffff22));
    auto* bar = barRt->gameObject()->AddComponent<Scrollbar>();
    auto* handle = UIRect(barRt->transform(), "Handle", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    handle->gameObject()->AddComponent<Image>()->SetColor(Color::FromHex(0xffffffaa));
    bar->SetHandleRect(handle);
    // Ties the two together, and needs the bar to have its handle by the time it is used.
    scroll->SetVerticalScrollbar(bar);
}

void Build(Scene& scene) {
    BuildCamera(scene);
    // Made before the functions that store their objects in it. The backdrop, the title and the
    // song list have nothing to animate, so they do without it.
    auto* director = scene.CreateGameObject("Director")->AddComponent<DemoDirector>();
    BuildBackdrop(scene);
    BuildSprites(scene, director);
    BuildHitLine(scene, director);
    BuildLaser(scene, director);
    BuildParticles(scene, director);
    BuildTitle(scene);
    // The canvas: a header, a fill ring, a button and a scrolling list.
    GameObject* canvasGo = CreateUIObject("Canvas", nullptr);
    canvasGo->AddComponent<Canvas>();
    Transform* root = canvasGo->transform();
    BuildHeader(root, director);
    BuildButton(root, director);
    BuildSongList(root);
}

}  // namespace

// Only files the builder under its name; no object exists until the scene is loaded, so this must
// be called before "Demo" is asked for.
void DemoScene::Register() { SceneManager::RegisterScene("Demo", Build); }
