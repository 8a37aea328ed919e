#pragma once

#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "engine/core/World.h"

namespace engine {

class GameObject;

// What lies under a screen point, topmost first.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    bool isUI = false;
};

// Turns pointer happenings into handler calls: each is ray-cast to the UI (canvases from
// the top one down, graphics from the last drawn back) and then, if no UI graphic took it,
// to the world's touch areas; down / up / click / enter / exit / drag / scroll go to the
// handlers found from the hit object upwards. A drag that starts on a button inside a
// scroll view hands the pointer to the scroll view and the button sees a release without
// a click. Static: one per process, run by the platform at the start of the frame.
class EventSystem {
public:
    static void Process(const std::vector<PointerInput>& inputs);
    // Everything under the point, topmost first (UI graphics, then touch areas).
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    static bool IsPointerOverUI(Vector2 screenPoint);
    // Pixels a pointer must move before a drag begins (10 at density 1).
    static float dragThreshold();
    // Drops every pointer's state (tests; scene changes leave stale Refs that read empty).
    static void Reset();

private:
    static PointerEventData& Pointer(int id);
    static void Down(PointerEventData& e);
    static void Move(PointerEventData& e);
    static void Up(PointerEventData& e, bool cancel);
    static void Scroll(PointerEventData& e);
    static void UpdateHover(PointerEventData& e, GameObject* target);
    struct State {
        std::map<int, PointerEventData> pointers;
    };
    static State& S() { return CurrentWorld().Get<State>(); }
};

}  // namespace engine
