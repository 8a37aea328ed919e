/*
 * Turns a frame's queued pointer inputs into handler calls on game objects. Process updates the
 * stored state of the input's pointer and passes it to Down, Move, Up or Scroll. Each of these
 * ray-casts the position, takes the topmost hit and climbs its parents to the nearest object with
 * an enabled handler. Down records the pressed and dragged objects, which Move and Up rely on
 * later, so the order of inputs matters. These are held as Refs and fetched again at each event,
 * since an object may be gone by then.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventHandlers.h"
#include "engine/input/TouchArea.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDraw.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// The interfaces do not derive from Component, so a cross-cast is needed to ask whether the
// implementer is enabled.
template <class I>
bool HasHandler(const GameObject* go) {
    for (I* h : go->GetComponents<I>())
        if (auto* c = dynamic_cast<Component*>(h); c && c->isActiveAndEnabled()) return true;
    return false;
}

// The first object from `go` upwards with an enabled component implementing I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        if (HasHandler<I>(g)) return g;
    return nullptr;
}

// Calls every enabled I of the object; a handler may disable or destroy the others.
template <class I, class F>
bool Execute(GameObject* go, F call) {
    if (!go) return false;
    // The targets are collected as Refs before the first call, and each is checked again just
    // before its turn, because an earlier handler may have destroyed or disabled it. The result is
    // true if there was a target at the start, even if it was skipped later.
    std::vector<Ref<Component>> targets;
    for (I* h : go->GetComponents<I>())
        if (auto* c = dynamic_cast<Component*>(h); c && c->isActiveAndEnabled()) targets.emplace_back(c);
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (I* h = dynamic_cast<I*>(c)) call(*h);
    }
    return !targets.empty();
}

template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* go, F call) {
    GameObject* h = GetEventHandler<I>(go);
    if (h) Execute<I>(h, call);
    return h;
}

// The object itself first, then its parents up to the root; empty for null.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (GameObject* g = go; g; g = g->parent()) out.push_back(g);
    return out;
}

bool CanvasSortsAlone(const Canvas* c) { return c->isRootCanvas() || c->overrideSorting(); }

// Canvases topmost first: overlays (highest sort order, then the one enabled last), then
// the canvases drawn by cameras.
std::vector<const Canvas*> CanvasesTopFirst() {
    std::vector<const Canvas*> overlay, camera;
    // A nested canvas that does not override sorting gets no entry of its own. The render mode is
    // read from the root canvas, so a nested canvas that sorts alone lands in the same group as
    // its root.
    for (const Canvas* c : Canvas::All()) {
        if (!CanvasSortsAlone(c)) continue;
        (c->rootCanvas()->renderMode() == RenderMode::ScreenSpaceCamera ? camera : overlay).push_back(c);
    }
    // Only the camera group compares sorting layers, and the layer outranks the order: a canvas on
    // a higher layer with order 0 comes before one on a lower layer with order 5.
    auto byOrder = [](const Canvas* a, const Canvas* b) {
        int la = SortingLayer::GetLayerValueFromName(a->sortingLayerName());
        int lb = SortingLayer::GetLayerValueFromName(b->sortingLayerName());
        if (la != lb) return la > lb;
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() > b->sortingOrder();
        return a->enableSequence() > b->enableSequence();
    };
    std::stable_sort(overlay.begin(), overlay.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() > b->sortingOrder();
        return a->enableSequence() > b->enableSequence();
    });
    std::stable_sort(camera.begin(), camera.end(), byOrder);
    overlay.insert(overlay.end(), camera.begin(), camera.end());
    return overlay;
}
}  // namespace

float EventSystem::dragThreshold() { return 10.f * Graphics::pixelDensity(); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> out;
    std::vector<const Graphic*> hits;
    for (const Canvas* c : CanvasesTopFirst()) RaycastCanvas(*c, screenPoint, hits);
    out.reserve(hits.size());
    for (const Graphic* g : hits) out.push_back({g->gameObject(), true});

    if (Camera* cam = Camera::main()) {
        Vector2 world = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
        std::vector<std::pair<const TouchArea*, size_t>> areas;
        const auto& all = TouchArea::All();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->ContainsWorldPoint(world)) areas.push_back({all[i], i});
        // Smaller z comes first; at equal z the area later in the list wins, so of indices 1 and 3
        // the result starts with 3.
        std::stable_sort(areas.begin(), areas.end(), [](auto& a, auto& b) {
            float za = a.first->transform()->position().z, zb = b.first->transform()->position().z;
            if (za != zb) return za < zb;
            return a.second > b.second;
        });
        for (auto& a : areas) out.push_back({a.first->gameObject(), false});
    }
    return out;
}

// Stops at the first canvas with a hit and leaves touch areas out, so a point over a touch area
// alone gives false.
bool EventSystem::IsPointerOverUI(Vector2 screenPoint) {
    for (const Canvas* c : CanvasesTopFirst()) {
        std::vector<const Graphic*> hits;
        RaycastCanvas(*c, screenPoint, hits);
        if (!hits.empty()) return true;
    }
    return false;
}

// Creates the state on first use. Map references stay valid when other pointers are added, so
// callers can hold on to the result.
PointerEventData& EventSystem::Pointer(int id) {
    auto& e = S().pointers[id];
    e.pointerId = id;
    return e;
}

void EventSystem::UpdateHover(PointerEventData& e, GameObject* target) {
    GameObject* old = e.pointerEnter.Get();
    if (old == target) return;
    auto oldChain = Chain(old), newChain = Chain(target);
    GameObject* common = nullptr;
    // Both chains run from the inside out, so the first shared object is the closest common
    // ancestor. Moving from button A to button B in one panel sends exit to A and enter to B,
    // while the panel and its parents hear nothing. With no shared object both chains are walked
    // to the root.
    for (GameObject* g : oldChain)
        if (std::find(newChain.begin(), newChain.end(), g) != newChain.end()) {
            common = g;
            break;
        }
    for (GameObject* g : oldChain) {
        if (g == common) break;
        Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    }
    e.pointerEnter = target;
    for (GameObject* g : newChain) {
        if (g == common) break;
        Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
}

void EventSystem::Down(PointerEventData& e) {
    auto hits = RaycastAll(e.position);
    GameObject* target = hits.empty() ? nullptr : hits.front().gameObject;
    // Process has just set delta from the pointer's previous position, but a press is not a
    // motion.
    e.delta = {};
    e.pressPosition = e.position;
    e.eligibleForClick = true;
    e.dragging = false;
    UpdateHover(e, target);
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // With no down handler, the click handler's object counts as pressed; otherwise Up would have
    // nothing to match and the click would be lost.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(target);
    e.pointerPress = pressed;
    e.rawPointerPress = target;
    // The drag target is chosen by IDragHandler alone. Potential-drag, begin and end calls go to
    // this same object, so handlers for them on another object are not reached.
    GameObject* drag = GetEventHandler<IDragHandler>(target);
    e.pointerDrag = drag;
    if (drag)
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Move(PointerEventData& e) {
    // Fingers only move while they touch; the mouse hovers all the time.
    auto hits = RaycastAll(e.position);
    UpdateHover(e, hits.empty() ? nullptr : hits.front().gameObject);
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    // Measured from the press point, not from the last move, so slow motion adds up: at density 2
    // the drag begins once the pointer is 20 pixels away.
    if (!e.dragging && (e.position - e.pressPosition).Magnitude() >= dragThreshold()) {
        // OnBeginDrag still sees dragging as false; the flag is set after it, and the first OnDrag
        // follows within the same move.
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        GameObject* press = e.pointerPress.Get();
        // When the pressed object is also the dragged one it keeps the press, and can still get a
        // click if released over itself.
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.eligibleForClick = false;
            e.pointerPress = nullptr;
            e.rawPointerPress = nullptr;
        }
    }
    // Fetched again because OnBeginDrag or OnPointerUp may have destroyed the dragged object.
    if (e.dragging && (drag = e.pointerDrag.Get())) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Up(PointerEventData& e, bool cancel) {
    auto hits = RaycastAll(e.position);
    GameObject* target = hits.empty() ? nullptr : hits.front().gameObject;
    GameObject* press = e.pointerPress.Get();
    // Runs for a cancel too. After a drag has taken the pointer over, press is null and nothing is
    // called.
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(target);
    // A click needs the release to resolve to the object that was pressed: pressing one button and
    // letting go over another clicks neither.
    if (!cancel && press && press == clickHandler && e.eligibleForClick) {
        ++e.clickCount;
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
    e.dragging = false;
    e.eligibleForClick = false;
    // Mouse pointers have negative ids and go on hovering after a release; a finger, or a
    // cancelled pointer, leaves everything it was over. The press and drag fields are already
    // cleared when the exit handlers run.
    UpdateHover(e, e.pointerId < 0 && !cancel ? target : nullptr);
}

void EventSystem::Scroll(PointerEventData& e) {
    auto hits = RaycastAll(e.position);
    GameObject* target = hits.empty() ? nullptr : hits.front().gameObject;
    ExecuteHierarchy<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(e); });
}

void EventSystem::Process(const std::vector<PointerInput>& inputs) {
    for (const PointerInput& in : inputs) {
        PointerEventData& e = Pointer(in.id);
        // Has to come before the position is overwritten.
        e.delta = in.position - e.position;
        e.position = in.position;
        switch (in.type) {
            case PointerInput::Type::Down: Down(e); break;
            case PointerInput::Type::Move:
                Move(e);
                // The mouse's other buttons drag with the same motion.
                if (in.id == -1)
                    for (int other : {-2, -3})
                        if (auto it = S().pointers.find(other);
                            it != S().pointers.end() && it->second.pointerDrag.Get()) {
                            // The other buttons get no move of their own, so delta is taken from
                            // that button's own last position, which may be older than the main
                            // pointer's.
                            it->second.delta = in.position - it->second.position;
                            it->second.position = in.position;
                            Move(it->second);
                        }
                break;
            case PointerInput::Type::Up:
            case PointerInput::Type::Cancel:
                Up(e, in.type == PointerInput::Type::Cancel);
                // A finger's state ends with its touch, so a reused id starts afresh. The
                // reference e is invalid from here on.
                if (in.id >= 0) S().pointers.erase(in.id);
                break;
            case PointerInput::Type::Scroll:
                e.scrollDelta = in.scroll;
                Scroll(e);
                // Cleared so that later events of this pointer do not carry an old scroll amount.
                e.scrollDelta = {};
                break;
        }
    }
}

void EventSystem::Reset() { S().pointers.clear(); }

}  // namespace engine
