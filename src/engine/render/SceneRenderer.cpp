/*
 * Turns the scene into one ordered list of draws. BuildFrame lays out the UI, gathers the mask
 * polygons and sorts the renderers once, then for each camera filters that sorted list, mixes in
 * the camera's canvases and draws; the remaining canvases come last, on top. GroupLevels derives
 * an item's sort key and opacity from the sorting groups above it, and Before compares those keys.
 * UpdateLayout records the frame, screen size and structure edit count, which UpdateLayoutIfStale
 * compares to skip a repeated pass.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDraw.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {
// One sort level: (layer, order) of a group or of the item itself.
struct Level {
    // The defaulted comparison goes in declaration order, so the layer decides first and the order
    // only breaks ties; swapping the two members would change the sort.
    int layer, order;
    auto operator<=>(const Level&) const = default;
};

// Something the camera draws: a renderer, or a screen-space-camera canvas.
struct Item {
    std::vector<Level> levels;  // outermost sorting group first, the item last
    float z = 0;
    uint64_t sequence = 0;
    const Renderer* renderer = nullptr;
    const Canvas* canvas = nullptr;
    const SortingGroup* layer = nullptr;  // the outermost cached group it is drawn in
    float alpha = 1;                      // of the groups it lies in (inside its layer)
    float layerAlpha = 1;                 // of its layer and the groups around that
};

// Compares level by level from the outermost group inwards. When one key is a prefix of the other,
// the shorter is drawn first: a plain renderer at (0, 0) goes behind the contents of a group at
// (0, 0). The enable sequence settles what is left.
bool Before(const Item& a, const Item& b) {
    size_t n = std::min(a.levels.size(), b.levels.size());
    for (size_t i = 0; i < n; ++i)
        if (a.levels[i] != b.levels[i]) return a.levels[i] < b.levels[i];
    if (a.levels.size() != b.levels.size()) return a.levels.size() < b.levels.size();
    // Farther from the camera (larger z) first.
    if (a.z != b.z) return a.z > b.z;
    return a.sequence < b.sequence;
}

// Walks from the object up to its root, collecting the levels innermost first, and then reverses
// them. Opacity is split at the outermost cached group: with alphas 0.5 (inner), 0.8 (cached) and
// 0.5 (outer), the item gets alpha 0.5 and its layer 0.8 * 0.5 = 0.4. With no cached group the
// whole product goes to the item.
void GroupLevels(const GameObject* object, std::vector<Level>& out, Item* item = nullptr) {
    std::vector<Level> rev;
    float inner = 1, outer = 1;
    const SortingGroup* layer = nullptr;
    for (const GameObject* g = object; g; g = g->parent())
        if (auto* sg = g->GetComponent<SortingGroup>(); sg && sg->isActiveAndEnabled()) {
            rev.push_back({sg->sortingLayerValue(), sg->sortingOrder()});
            if (sg->drawCached()) {
                layer = sg;
                // A cached group further out replaces one found lower down, so what was collected
                // for the lower one now counts as inside the layer.
                inner *= outer;
                outer = 1;
            }
            outer *= sg->alpha();
        }
    out.assign(rev.rbegin(), rev.rend());
    if (!item) return;
    item->layer = layer;
    item->alpha = layer ? inner : inner * outer;
    item->layerAlpha = layer ? outer : 1;
}

uint64_t LayerId(const SortingGroup* g) {
    const ObjectId id = g->GetInstanceID();
    // The generation fills the high half, so an object that reuses an index under a new generation
    // gets a different layer id.
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

// Puts the camera's position at the screen centre and flips y, as pixels run downwards. At 100
// pixels per unit on a 1920x1080 screen, a camera at (2, 1) gives tx = 960 - 200 = 760 and ty =
// 540 + 100 = 640, so the world point (2, 1) lands on (960, 540).
Affine2 CameraToPixels(const Camera& cam) {
    float ppu = cam.pixelsPerUnit();
    Vector3 c = cam.transform()->position();
    Affine2 m;
    m.a = ppu;
    m.d = -ppu;
    m.tx = Graphics::screenWidth() * 0.5f - c.x * ppu;
    m.ty = Graphics::screenHeight() * 0.5f + c.y * ppu;
    return m;
}

// A nested canvas that does not override sorting gets no entry of its own in either the camera
// pass or the overlay pass.
bool CanvasSortsAlone(const Canvas* c) { return c->isRootCanvas() || c->overrideSorting(); }

// When the last pass ran, and for which screen.
struct LayoutState {
    int64_t frame = -1;
    int width = 0, height = 0;
    uint64_t edits = 0;
};
}  // namespace

void SceneRenderer::UpdateLayout() {
    Canvas::ForceUpdateCanvases();
    auto& s = CurrentWorld().Get<LayoutState>();
    s.frame = Time::frameCount();
    s.width = Graphics::screenWidth();
    s.height = Graphics::screenHeight();
    // Read after the pass, so structure edits made during the layout itself do not mark it stale.
    s.edits = GameObject::structureEdits();
}

void SceneRenderer::UpdateLayoutIfStale() {
    // The previous frame's render left the layout as shown; only a new screen size or
    // objects made, moved or switched since then can make it stale.
    const auto& s = CurrentWorld().Get<LayoutState>();
    // Exactly the previous frame: a pass already made in the current frame does not match either,
    // and the layout runs again.
    if (s.frame == Time::frameCount() - 1 && s.width == Graphics::screenWidth() &&
        s.height == Graphics::screenHeight() && s.edits == GameObject::structureEdits())
        return;
    UpdateLayout();
}

void SceneRenderer::BuildFrame(DrawList& out) {
    out.Clear();
    UpdateLayout();

    std::vector<std::vector<Vector2>> masks;
    for (const SpriteMask* m : SpriteMask::All()) {
        auto poly = m->WorldPolygon();
        // Fewer than three points enclose no area.
        if (poly.size() >= 3) masks.push_back(std::move(poly));
    }

    std::vector<Camera*> cameras(Camera::allCameras().begin(), Camera::allCameras().end());
    // Lower depth draws first, so higher depths paint over it; the stable sort keeps cameras of
    // equal depth in their listed order.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    // Without a camera nothing else here would clear the frame, and the overlay canvases are still
    // drawn below.
    if (cameras.empty()) out.AddClear(Color::black());

    std::vector<Item> items;
    items.reserve(Renderer::All().size() + 4);
    const int quality = QualitySettings::GetQualityLevel();
    for (const Renderer* r : Renderer::All()) {
        if (r->minQualityLevel() > quality) continue;
        Item it;
        GroupLevels(r->gameObject(), it.levels, &it);
        it.levels.push_back({r->sortingLayerValue(), r->sortingOrder()});
        it.z = r->transform()->position().z;
        it.sequence = r->enableSequence();
        it.renderer = r;
        items.push_back(std::move(it));
    }
    // Sorted once for all cameras: the filtering below keeps the relative order, so a camera
    // without canvases needs no sort of its own.
    std::sort(items.begin(), items.end(), Before);

    for (Camera* cam : cameras) {
        if (cam->clearFlags() == CameraClearFlags::SolidColor) out.AddClear(cam->backgroundColor());
        DrawContext ctx(out, CameraToPixels(*cam), cam->pixelsPerUnit());
        ctx.SetMasks(masks);
        std::vector<Item> camItems;
        camItems.reserve(items.size());
        for (const Item& it : items)
            if (cam->cullingMask() & (1u << it.renderer->renderLayer())) camItems.push_back(it);
        bool canvases = false;
        for (Canvas* c : Canvas::All()) {
            const Canvas* root = c->rootCanvas();
            if (root->renderMode() != RenderMode::ScreenSpaceCamera || !CanvasSortsAlone(c)) continue;
            Camera* wc = root->worldCamera();
            // A canvas with no world camera set belongs to the main camera.
            if (wc ? wc != cam : cam != Camera::main()) continue;
            Item it;
            // No item is passed, so a canvas takes its sort levels from the groups around it but
            // keeps a null layer and full alpha.
            GroupLevels(c->gameObject(), it.levels);
            it.levels.push_back({SortingLayer::GetLayerValueFromName(c->sortingLayerName()), c->sortingOrder()});
            it.sequence = c->enableSequence();
            it.canvas = c;
            camItems.push_back(std::move(it));
            canvases = true;
        }
        if (canvases) std::stable_sort(camItems.begin(), camItems.end(), Before);
        const SortingGroup* layer = nullptr;
        for (const Item& it : camItems) {
            // Neighbouring items of the same cached group share one BeginLayer / EndLayer pair. An
            // item with another layer or none, such as a canvas, closes the open one first, so
            // layers never nest.
            if (it.layer != layer) {
                if (layer) out.EndLayer();
                layer = it.layer;
                if (layer) out.BeginLayer(LayerId(layer), it.layerAlpha);
            }
            if (it.renderer) {
                // Canvases write to the same draw list, so the clip is reset before each renderer.
                out.SetClip({});
                ctx.SetAlpha(it.alpha);
                it.renderer->Draw(ctx);
            } else {
                DrawCanvas(*it.canvas, out);
            }
        }
        // The loop closes a layer only when the next item differs, so one still open after the
        // last item is closed here, before the next camera begins.
        if (layer) out.EndLayer();
        ctx.SetAlpha(1);
    }

    std::vector<Canvas*> overlays;
    for (Canvas* c : Canvas::All()) {
        if (!CanvasSortsAlone(c) || c->rootCanvas()->renderMode() == RenderMode::ScreenSpaceCamera) continue;
        overlays.push_back(c);
    }
    std::stable_sort(overlays.begin(), overlays.end(), [](Canvas* a, Canvas* b) {
        // Only the order counts among overlays; their sorting layer is not consulted.
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->enableSequence() < b->enableSequence();
    });
    for (Canvas* c : overlays) DrawCanvas(*c, out);
    out.SetClip({});
    TextCache::EndFrame();
}

// Draws without sorting, masks, culling or the quality filter, since only the textures and their
// sizes matter. The scale comes from the main camera, else the first one, else 100 pixels per
// unit.
void SceneRenderer::BuildPrewarm(DrawList& out) {
    out.Clear();
    UpdateLayout();
    Camera* cam = Camera::main();
    if (!cam && !Camera::allCameras().empty()) cam = Camera::allCameras().front();
    Affine2 worldToPixels;
    if (cam) worldToPixels = CameraToPixels(*cam);
    DrawContext world(out, worldToPixels, cam ? cam->pixelsPerUnit() : 100.f);
    Affine2 canvasToPixels;
    canvasToPixels.d = -1;
    // Canvas y runs up from the bottom edge: y = 0 maps to the screen height and y = height to
    // pixel row 0.
    canvasToPixels.ty = static_cast<float>(Graphics::screenHeight());
    DrawContext canvas(out, canvasToPixels, 1.f);
    for (Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()})
        for (const auto& root : scene->rootObjects()) {
            // Objects on their way out will not be shown, so their art is not prepared.
            if (root->IsDestroying()) continue;
            for (const Renderer* r : root->GetComponentsInChildren<Renderer>(true)) r->Draw(world);
            for (const Image* img : root->GetComponentsInChildren<Image>(true)) img->DrawUI(canvas);
        }
    out.SetClip({});
}

}  // namespace engine
